#pragma once

#include <QString>

#include <exception>

/// A failure of a platform service, carrying the system's own error text.
class PlatformError : public std::exception
{
public:
    explicit PlatformError(QString text) : m_text(std::move(text)), m_utf8(m_text.toUtf8()) {}

    const QString &text() const { return m_text; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_text;
    QByteArray m_utf8;
};
