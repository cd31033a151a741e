#pragma once

// What the PDF tools of poppler read from a PDF file: pages, text, images and fonts.

#include <QFile>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>

#include <optional>

namespace PdfTestSupport {

/// The program's standard output; none when it could not run or failed.
inline std::optional<QString> run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}

struct Info
{
    int pages = 0;
    QSizeF pageSize;
};

inline std::optional<Info> info(const QString &path)
{
    const std::optional<QString> out = run(QStringLiteral("pdfinfo"), {path});
    if (!out)
        return std::nullopt;
    Info result;
    const QRegularExpressionMatch pages =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"), QRegularExpression::MultilineOption)
            .match(*out);
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("^Page size:\\s+([\\d.]+) x ([\\d.]+) pts"),
                           QRegularExpression::MultilineOption)
            .match(*out);
    if (!pages.hasMatch() || !size.hasMatch())
        return std::nullopt;
    result.pages = pages.captured(1).toInt();
    result.pageSize = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
    return result;
}

/// The text in the order it was drawn, every run of white space one space, with a space at each end
/// so that a whole phrase can be looked for as " phrase ".
inline QString text(const QString &path)
{
    const std::optional<QString> out = run(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), path, "-"});
    return out ? QStringLiteral(" ") + out->simplified() + QStringLiteral(" ") : QString();
}

struct Word
{
    QString text;
    /// In points from the page's top left corner.
    QRectF box;
};

inline QList<Word> words(const QString &path)
{
    QList<Word> result;
    const std::optional<QString> out = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, "-"});
    if (!out)
        return result;
    QXmlStreamReader xml(*out);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != u"word")
            continue;
        const auto attributes = xml.attributes();
        const QPointF topLeft(attributes.value(QLatin1StringView("xMin")).toDouble(),
                              attributes.value(QLatin1StringView("yMin")).toDouble());
        const QPointF bottomRight(attributes.value(QLatin1StringView("xMax")).toDouble(),
                                  attributes.value(QLatin1StringView("yMax")).toDouble());
        result.append({xml.readElementText(), QRectF(topLeft, bottomRight)});
    }
    return result;
}

/// The first word with this text, if any.
inline std::optional<Word> word(const QList<Word> &words, const QString &text)
{
    for (const Word &word : words) {
        if (word.text == text)
            return word;
    }
    return std::nullopt;
}

/// The number of images `pdfimages -list` finds; -1 when it could not run.
inline int imageCount(const QString &path)
{
    const std::optional<QString> out = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path});
    if (!out)
        return -1;
    // Two heading lines, then one line per image.
    return int(out->split(u'\n', Qt::SkipEmptyParts).size()) - 2;
}

struct Font
{
    QString name;
    bool embedded = false;
};

inline QList<Font> fonts(const QString &path)
{
    QList<Font> result;
    const std::optional<QString> out = run(QStringLiteral("pdffonts"), {path});
    if (!out)
        return result;
    const QStringList lines = out->split(u'\n', Qt::SkipEmptyParts);
    // name, type (one or two words), encoding, emb, sub, uni, object, generation.
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QStringList columns = lines[i].split(u' ', Qt::SkipEmptyParts);
        if (columns.size() < 7)
            continue;
        result.append({columns.first(), columns[columns.size() - 5] == u"yes"});
    }
    return result;
}

inline bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace PdfTestSupport
