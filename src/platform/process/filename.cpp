#include "platform/process/filename.h"

#include <sys/stat.h>

namespace Platform {

namespace {

constexpr char16_t escapeBase = 0xDC00;

// Length of the well-formed UTF-8 sequence at data[i], or 0 when the byte there starts none
// (stray continuation byte, overlong form, surrogate, beyond U+10FFFF, cut short).
int sequenceLength(const unsigned char *data, qsizetype size, qsizetype i, char32_t *codePoint)
{
    const unsigned char lead = data[i];
    if (lead < 0x80) {
        *codePoint = lead;
        return 1;
    }
    int length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    if (i + length > size)
        return 0;
    for (int k = 1; k < length; ++k) {
        const unsigned char next = data[i + k];
        if ((next & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (next & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    *codePoint = value;
    return length;
}

void appendUtf8(QByteArray &out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

} // namespace

QString fileNameFromBytes(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype size = bytes.size();
    QString name;
    name.reserve(size);
    for (qsizetype i = 0; i < size;) {
        char32_t c = 0;
        const int length = sequenceLength(data, size, i, &c);
        if (length == 0) {
            name += QChar(char16_t(escapeBase + data[i]));
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            name += QChar(QChar::highSurrogate(c));
            name += QChar(QChar::lowSurrogate(c));
        } else {
            name += QChar(char16_t(c));
        }
        i += length;
    }
    return name;
}

QByteArray fileNameBytes(const QString &name)
{
    QByteArray out;
    out.reserve(name.size());
    const qsizetype size = name.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = name.at(i).unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < size && QChar::isLowSurrogate(name.at(i + 1).unicode())) {
            appendUtf8(out, QChar::surrogateToUcs4(unit, name.at(i + 1).unicode()));
            ++i;
        } else if (unit >= escapeBase + 0x80 && unit <= escapeBase + 0xFF) {
            out += char(unit - escapeBase);
        } else if (QChar::isSurrogate(unit)) {
            appendUtf8(out, 0xFFFD); // a lone surrogate that no name of ours carries
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

QString printableText(const QString &text)
{
    static const char hex[] = "0123456789abcdef";
    QString out;
    out.reserve(text.size());
    const auto escape = [&out](char kind, unsigned value, int digits) {
        out += u'\\';
        out += QLatin1Char(kind);
        for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
            out += QLatin1Char(hex[(value >> shift) & 0xF]);
    };
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = text.at(i).unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < size && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            out += text.at(i); // a character beyond U+FFFF, shown as it is
            out += text.at(++i);
        } else if (unit == u'\\') {
            out += QLatin1String("\\\\");
        } else if (unit == u'\n') {
            out += QLatin1String("\\n");
        } else if (unit == u'\r') {
            out += QLatin1String("\\r");
        } else if (unit == u'\t') {
            out += QLatin1String("\\t");
        } else if (unit < 0x20 || unit == 0x7F) {
            escape('x', unit, 2);
        } else if (unit >= escapeBase + 0x80 && unit <= escapeBase + 0xFF) {
            escape('x', unit - escapeBase, 2); // a byte of the name that isn't UTF-8
        } else if ((unit >= 0x80 && unit <= 0x9F) || unit == 0x061C || unit == 0x200E || unit == 0x200F
                   || (unit >= 0x2028 && unit <= 0x202E) || (unit >= 0x2066 && unit <= 0x2069)
                   || QChar::isSurrogate(unit)) {
            escape('u', unit, 4);
        } else {
            out += text.at(i);
        }
    }
    return out;
}

FileStatus fileStatus(const QString &name)
{
    FileStatus status;
    struct stat st = {};
    if (name.isEmpty() || ::stat(fileNameBytes(name).constData(), &st) != 0)
        return status;
    status.exists = true;
    status.regular = S_ISREG(st.st_mode);
    status.size = qint64(st.st_size);
    return status;
}

} // namespace Platform
