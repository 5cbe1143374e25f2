/*
 * Implements the single-date control on top of DateBox. ToDay writes the clock's date through
 * SetText. The stored-property helpers read and write only the Qt properties HCDateAdv declares,
 * and ReadProperties fills any key missing from the bag from a fixed table of defaults.
 */
#include "hcdateadv.h"

#include "controls/daterules.h"

#include <QMetaProperty>

HCDateAdv::HCDateAdv(QWidget *parent) : DateBox(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void HCDateAdv::ToDay()
{
    SetText(DateText(ControlsToday()));
}

QStringList HCDateAdv::StoredProperties()
{
    QStringList names;
    // Starting at propertyOffset skips every property inherited from DateBox and QWidget, so only
    // the entries declared here, Text through Font, are saved and restored.
    const QMetaObject &mo = staticMetaObject;
    for (int i = mo.propertyOffset(); i < mo.propertyCount(); ++i)
        names << QString::fromLatin1(mo.property(i).name());
    return names;
}

void HCDateAdv::ReadProperties(const QVariantMap &bag)
{
    static const QVariantMap defaults = {
        {QStringLiteral("Text"), QString()},         {QStringLiteral("AllowEmpty"), false},
        {QStringLiteral("AutoTab"), true},           {QStringLiteral("FocusEffect"), false},
        {QStringLiteral("FocusEffectParam"), 12640511}, {QStringLiteral("BackColor"), 16777215},
        {QStringLiteral("ForeColor"), 0},           {QStringLiteral("BackStyle"), 0},
        {QStringLiteral("BorderStyle"), 0},          {QStringLiteral("Enabled"), true},
    };
    // Font has no entry in the defaults, so a bag without it leaves the current font as it is.
    for (const QString &name : StoredProperties()) {
        if (bag.contains(name))
            setProperty(name.toLatin1().constData(), bag.value(name));
        else if (defaults.contains(name))
            setProperty(name.toLatin1().constData(), defaults.value(name));
    }
}

QVariantMap HCDateAdv::WriteProperties() const
{
    QVariantMap bag;
    for (const QString &name : StoredProperties())
        bag.insert(name, property(name.toLatin1().constData()));
    return bag;
}
