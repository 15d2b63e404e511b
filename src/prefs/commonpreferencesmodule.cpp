#include "prefs/commonpreferencesmodule.h"

#include "prefs/prefslog.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <limits>

namespace CommonPreferencesModule {

std::optional<QHash<QString, QString>> dictionary_;

namespace {

const QByteArrayView separator(" = ");

void readLine(QByteArrayView line)
{
    // Both tests look at the line exactly as read, before trimming: a line of blanks, or one
    // whose "#" follows a blank, is an entry.
    if (line.isEmpty() || line.front() == '#')
        return;
    const qsizetype at = line.indexOf(separator);
    // Without a separator there is no key and value to tell apart; Reelview never writes such a
    // line, so it is ignored rather than guessed at.
    if (at < 0)
        return;
    const QByteArrayView key = line.first(at).trimmed();
    const QByteArrayView value = line.sliced(at + separator.size()).trimmed();
    dictionary_->insert(QString::fromUtf8(key), QString::fromUtf8(value));
}

// Accepts LF, CRLF and a lone CR, so a file edited on any desktop reads the same.
void readLines(const QByteArray &content)
{
    const char *const data = content.constData();
    const qsizetype size = content.size();
    qsizetype pos = 0;
    while (pos < size) {
        qsizetype end = pos;
        while (end < size && data[end] != '\n' && data[end] != '\r')
            ++end;
        readLine(QByteArrayView(data + pos, end - pos));
        pos = (end + 1 < size && data[end] == '\r' && data[end + 1] == '\n') ? end + 2 : end + 1;
    }
}

// [+-]digits[.digits][(e|E)[+-]digits], with at least one digit before the exponent. Stricter than
// QString::toDouble, which also takes "nan", "inf" and surrounding blanks.
bool isDecimalText(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto digitsFrom = [&](qsizetype &at) {
        const qsizetype start = at;
        while (at < n && text[at] >= u'0' && text[at] <= u'9')
            ++at;
        return at - start;
    };
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    qsizetype mantissaDigits = digitsFrom(i);
    if (i < n && text[i] == u'.') {
        ++i;
        mantissaDigits += digitsFrom(i);
    }
    if (mantissaDigits == 0)
        return false;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        if (digitsFrom(i) == 0)
            return false;
    }
    return i == n;
}

} // namespace

void loadFile(const QString &file)
{
    if (file.isEmpty())
        return;
    const QFileInfo info(file);
    // A folder, a FIFO or a device at the file's place is no preference file (a FIFO would even
    // hold the launch until someone writes to it): it reads as a missing file.
    if (!info.exists() || !info.isFile())
        return;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return;
    // Read in pieces rather than by the file's reported size, which can be wrong or change.
    QByteArray content;
    char piece[64 * 1024];
    for (;;) {
        const qint64 count = in.read(piece, sizeof piece);
        if (count < 0) {
            qCWarning(lcPrefs) << "could not read" << file << in.errorString();
            return;
        }
        if (count == 0)
            break;
        content.append(piece, count);
        if (content.size() > maximumFileSize) {
            qCWarning(lcPrefs) << file << "is larger than a preference file can be; ignored";
            return;
        }
    }
    if (!dictionary_)
        dictionary_.emplace();
    readLines(content);
}

void release()
{
    dictionary_.reset();
}

bool isValueOfVariableDefined(const QString &key)
{
    if (!dictionary_)
        return false;
    const auto it = dictionary_->constFind(key);
    return it != dictionary_->cend() && !it->isEmpty();
}

QString getStringOfVariable(const QString &key)
{
    if (!dictionary_)
        return {};
    return dictionary_->value(key);
}

bool getBooleanOfVariable(const QString &key)
{
    return dictionary_ && dictionary_->value(key) == QLatin1String("True");
}

double getDoubleOfVariable(const QString &key)
{
    if (!dictionary_)
        return 0.0;
    const auto it = dictionary_->constFind(key);
    if (it == dictionary_->cend() || !isDecimalText(*it))
        return 0.0;
    // Out of range, toDouble reports failure but still gives the nearest it can: +-infinity for
    // an overflow, 0 for an underflow. Both are what the text means, so they are kept.
    const double value = it->toDouble();
    return std::isnan(value) ? 0.0 : value;
}

std::int32_t getIntegerOfVariable(const QString &key)
{
    // An out-of-range number saturates instead of wrapping (a cast would be undefined): a huge
    // window position stays a huge position, and a huge negative one still means "none stored".
    const double value = getDoubleOfVariable(key);
    if (std::isnan(value))
        return 0;
    if (value >= 2147483648.0)
        return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483649.0)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value); // cuts a fraction toward zero
}

QString getStringFromBoolean(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace CommonPreferencesModule
