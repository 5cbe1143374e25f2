#pragma once

#include <QString>
#include <stdexcept>

// A database error raised by the connection object: the error number, where it
// was raised ("cMysql::refresh") and the library's text.
class DbError : public std::runtime_error
{
public:
    DbError(long number, QString source, QString description)
        : std::runtime_error(description.toStdString()), m_number(number), m_source(std::move(source)),
          m_description(std::move(description))
    {
    }
    long Number() const { return m_number; }
    const QString &Source() const { return m_source; }
    const QString &Description() const { return m_description; }

private:
    long m_number;
    QString m_source;
    QString m_description;
};
