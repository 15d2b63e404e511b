// Feeds arbitrary bytes to the preference file reader as the file it reads, then asks every
// getter about the keys Reelview uses and about every key the input produced, checking what must
// hold whatever the file says.
#include "prefs/commonpreferencesmodule.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace {

using namespace CommonPreferencesModule;

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void askEverything(const QString &key)
{
    const bool defined = isValueOfVariableDefined(key);
    const QString text = getStringOfVariable(key);
    const bool boolean = getBooleanOfVariable(key);
    const double number = getDoubleOfVariable(key);
    const std::int32_t integer = getIntegerOfVariable(key);

    check(defined == !text.isEmpty());
    check(boolean == (text == QLatin1String("True")));
    check(!std::isnan(number));
    if (number >= 2147483648.0)
        check(integer == std::numeric_limits<std::int32_t>::max());
    else if (number <= -2147483649.0)
        check(integer == std::numeric_limits<std::int32_t>::min());
    else
        check(integer == static_cast<std::int32_t>(number));
    // Stored keys and values are trimmed of ASCII blanks.
    if (!text.isEmpty()) {
        check(!QChar(text.front()).isSpace() || text.front().unicode() > 0x7f);
        check(!QChar(text.back()).isSpace() || text.back().unicode() > 0x7f);
    }
}

QString &inputPath()
{
    static QTemporaryDir dir(QDir(QFileInfo::exists(QStringLiteral("/dev/shm")) ? QStringLiteral("/dev/shm") : QDir::tempPath())
                                 .filePath(QStringLiteral("reelview-fuzz-XXXXXX")));
    static QString path = dir.filePath(QStringLiteral("Reelview"));
    return path;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    QLoggingCategory::setFilterRules(QStringLiteral("reelview.prefs=false"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    {
        QFile file(inputPath());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    release();
    loadFile(inputPath());
    check(dictionary_.has_value());

    for (const char *key : {"APPLICATIONNAME", "APPLICATIONVERSION", "PREFERENCESWINDOWLEFT", "PREFERENCESWINDOWTOP",
                            "DISPLAY", "AUTOMATICPLAY", "CHECKFORUPDATE", ""})
        askEverything(QString::fromLatin1(key));
    const QList<QString> keys = dictionary_->keys();
    for (const QString &key : keys) {
        askEverything(key);
        check(key.isEmpty() || !(QChar(key.front()).isSpace() && key.front().unicode() <= 0x7f));
    }

    // What the program writes reads back unchanged, whatever the file held before.
    for (const QString &key : keys) {
        // Only keys the writer could produce: no separator (also not one completed by the
        // writer's own " = "), no comment mark, no line end.
        if (key.isEmpty() || key.contains(QLatin1String(" = ")) || key.endsWith(QLatin1String(" =")) || key.front() == u'#'
            || key.contains(u'\n') || key.contains(u'\r'))
            continue;
        const std::int32_t before = getIntegerOfVariable(key);
        QFile file(inputPath());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
            std::abort();
        file.write("\n" + key.toUtf8() + " = " + QByteArray::number(before) + "\n");
        file.close();
        loadFile(inputPath());
        check(getIntegerOfVariable(key) == before);
        break; // one is enough per input
    }
    return 0;
}
