#pragma once

#include <QString>

class QPushButton;
class QWidget;
class SSPanel;

// Pieces the administration windows share.

// A field caption: a teal panel that the common look turns light green
// (dark blue text when the caption starts with "*", the required fields).
SSPanel *CaptionPanel(const QString &caption, QWidget *parent, int width = 84);

// A window button that never takes the default role (Enter belongs to the
// fields).
QPushButton *WindowButton(const QString &caption, QWidget *parent, const char *name, int minWidth = 84);

// "<title> Ver.<major>.<minor>.<revision> (HOST: <host>) [<user name>]"
QString MainCaption(const QString &title, const QString &version, const QString &host, const QString &userName);
