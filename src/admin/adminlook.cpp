/*
 * Builds the pieces that administration windows share: a caption panel with a fixed width,
 * centered text and a minimum height of 24 pixels, and a button at least 28 pixels high that is
 * not auto-default. It also joins the main caption from the title, the version text, the host and
 * the user name.
 */
#include "adminlook.h"

#include "app/appservices.h"
#include "app/sspanel.h"

#include <QPushButton>
#include <QStringList>


SSPanel *CaptionPanel(const QString &caption, QWidget *parent, int width)
{
    auto *p = new SSPanel(caption, parent);
    p->SetBackColor(kColorTeal);
    p->SetForeColor(16777215);
    p->setAlignment(Qt::AlignCenter);
    p->setFixedWidth(width);
    p->setMinimumHeight(24);
    return p;
}

QPushButton *WindowButton(const QString &caption, QWidget *parent, const char *name, int minWidth)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    b->setMinimumSize(minWidth, 28);
    return b;
}

QString MainCaption(const QString &title, const QString &version, const QString &host, const QString &userName)
{
    return title + VersionCaption(version) + QStringLiteral(" (HOST: ") + host + QStringLiteral(")") + QStringLiteral(" [") + userName
        + QStringLiteral("]");
}
