// A small window with the input controls, for looking at them as a user does:
// a period control with its quick period picker open, a date control and a
// few text fields. Pass --no-picker to leave the picker closed; --question
// asks a Yes/No question over the window and --menu opens the context menu of
// a text field instead (Qt's own texts in Korean).

#include "controls/hcdateadv.h"
#include "controls/hcterm.h"
#include "controls/hctext.h"

#include "app/messages.h"
#include "app/qttranslations.h"

#include "app/widgetservices.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QFormLayout>
#include <QLabel>
#include <QTimer>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    InstallWidgetServices();
    app.setFont(QFont(QStringLiteral("NanumGothic"), 9));
    LoadQtTranslations(app);

    QWidget window;
    window.setWindowTitle(QStringLiteral("입력 컨트롤"));
    auto *form = new QFormLayout(&window);
    form->setContentsMargins(12, 12, 12, 12);
    form->setVerticalSpacing(8);

    auto *date = new HCDateAdv(&window);
    date->ToDay();
    form->addRow(QStringLiteral("발행일"), date);

    auto *term = new HCTerm(&window);
    term->SetFocusEffect(true);
    form->addRow(QStringLiteral("견적일자"), term);

    auto *recipient = new HCText(&window);
    recipient->SetFocusEffect(true);
    recipient->SetMaxLength(40);
    recipient->SetText(QStringLiteral("주식회사 한빛상사"));
    form->addRow(QStringLiteral("수신처"), recipient);

    auto *amount = new HCText(&window);
    amount->SetAcceptType(1);
    amount->SetShowSeparate(true);
    amount->SetText(QStringLiteral("1234567"));
    form->addRow(QStringLiteral("금액"), amount);

    auto *phone = new HCText(&window);
    phone->SetAcceptType(3);
    phone->SetAppearance(0);
    phone->SetBorderStyle(0);
    phone->SetEdgeColor(0x996633);
    phone->SetText(QStringLiteral("02-1234-5678"));
    form->addRow(QStringLiteral("전화번호"), phone);

    window.resize(420, 200);
    window.move(40, 40);
    window.show();

    const QStringList args = app.arguments();
    if (args.contains(QStringLiteral("--question"))) {
        QTimer::singleShot(300, [] {
            MsgYesNo(QStringLiteral("선택한 견적서를 삭제하시겠습니까?"), QString(), false);
        });
    } else if (args.contains(QStringLiteral("--menu"))) {
        QTimer::singleShot(300, [recipient] {
            QLineEdit *box = recipient->txtBox();
            box->setFocus();
            const QPoint at(box->width() / 2, box->height() / 2);
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, box->mapToGlobal(at));
            QApplication::sendEvent(box, &event);
        });
    } else if (!args.contains(QStringLiteral("--no-picker"))) {
        QTimer::singleShot(300, term, &HCTerm::OpenEasyDate);
    }
    return app.exec();
}
