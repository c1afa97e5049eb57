// Splash picture and About logo; see Artwork.h.
#include "app/Artwork.h"

#include "app/Icons.h"

namespace kavrel {

QPixmap splashPicture() { return svgPixmap(":/kavrel/splash.svg", QSize(665, 274)); }

QPixmap aboutLogo() { return svgPixmap(":/kavrel/logo.svg", QSize(113, 113)); }

}  // namespace kavrel
