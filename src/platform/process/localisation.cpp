#include "platform/process/localisation.h"

#include "platform/process/appidentity.h"

#include <QCoreApplication>
#include <QTranslator>

namespace Platform {

QString localizedText(const char *key, const QString &englishDefault)
{
    // Id-based lookup answers with the id itself when no catalogue knows it; an entry left
    // empty in a catalogue counts as missing too, so a caption never goes blank.
    const QString text = qtTrId(key);
    if (text.isEmpty() || text == QLatin1String(key))
        return englishDefault;
    return text;
}

bool installTranslations(const QLocale &locale, const QString &folder)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return false;
    const QString data = dataFolder();
    if (folder.isEmpty() && data.isEmpty())
        return false;
    const QString directory = folder.isEmpty() ? data + QStringLiteral("/translations") : folder;
    auto *translator = new QTranslator(app);
    if (!translator->load(locale, QStringLiteral("reelview"), QStringLiteral("_"), directory)) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

} // namespace Platform
