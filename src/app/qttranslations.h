#pragma once

class QCoreApplication;
class QTranslator;

// Qt's own Korean texts (qtbase_ko.qm from the system's Qt translations):
// the standard buttons read 예, 아니요, 확인, 취소, and the file and print
// dialogs and the context menus of text fields speak Korean like the rest of
// the program. Installed once at start-up by every program that shows Qt's
// dialogs. The translator belongs to the application; null when the catalogue
// is missing (the program then runs with Qt's English texts).
QTranslator *LoadQtTranslations(QCoreApplication &app);
