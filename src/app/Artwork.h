// The program's larger pictures, SVG files in src/app/resources (splash.svg, logo.svg): the
// start-up splash and the logo of the About box. Both carry the same mark, a two-storey space
// frame seen in perspective; the logo is the program's icon as well.
#pragma once

#include <QPixmap>

namespace kavrel {

// 665 x 274 start-up picture: the mark, the name "KAVREL" and "3D Frame Analysis".
QPixmap splashPicture();

// 113 x 113 logo for the About box.
QPixmap aboutLogo();

}  // namespace kavrel
