#include "platform/localisation.h"

#include "platform/appidentity.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

namespace Platform {

QString localizedText(const char *key, const QString &englishDefault)
{
    // Id-based lookup answers with the id itself when no catalogue knows it.
    const QString text = qtTrId(key);
    return text == QLatin1String(key) ? englishDefault : text;
}

void installTranslations()
{
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QLocale(), QStringLiteral("reelview"), QStringLiteral("_"),
                         dataFolder() + QStringLiteral("/translations")))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace Platform
