/*
 * Checks that the icon, splash and about pictures exist as compiled-in resources.
 */
#include "ResourcePaths.h"

#include <QFile>

namespace resources {

bool Available() {
    return QFile::exists(QLatin1String(kIcon)) && QFile::exists(QLatin1String(kSplashPicture)) &&
           QFile::exists(QLatin1String(kAboutPicture));
}

}  // namespace resources
