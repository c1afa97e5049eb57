// Tool bar and menu pictures: SVG files in src/app/resources/icons, compiled in with the Qt
// resource system, so that a designer can edit them with any drawing program.
//
// Every command that shows a picture names it by an image index (the index into the
// program's image list); its file is "NN-name.svg" with NN the index. The pictures are drawn
// for 20 x 20 pixels, flat, on a transparent background, in colours that read on a light tool
// bar; a file "NN-name@2x.svg" beside one gives the 40 x 40 picture instead of the scaled one
// (image 52 shows its axis numbers there only).
//
//   0 save file            2 zoom all              7 new model           8 open file
//   9 pan                 10 pointer (no action)  13 material           14 frame section
//  15 refresh             18 assign frame section 19 draw frame         25 select frame
//  28 text document (export OpenSees, show table, show information)
//  30 joint masses        34 rotate view          35 view options       36 XZ view
//  37 XY view             38 YZ view              39 joint load         40 display colours
//  42 deformed shape      43 run analysis         44 undeformed shape   46 select node
//  48 animation           49 joint restraint      50 load case names    51 replicate
//  52 frame local axes    53 move                 54 merge points       55 grid points
//  56 extrude points      57 add frame between two points               58 add one point
//  59 import DXF         60 undo                 61 redo
#pragma once

#include <QIcon>
#include <QPixmap>

namespace kavrel {

// The picture for an image index, 20 x 20 pixels (plus a 40 x 40 version for high-density
// screens). An index without a picture gives an empty (null) icon.
QIcon commandIcon(int imageIndex);

// The 20 x 20 picture for an image index; a null pixmap for an index without a picture.
QPixmap commandPixmap(int imageIndex);

// True when the image index has a picture.
bool hasCommandPicture(int imageIndex);

// Registers the compiled-in pictures (icons, splash, logo) with the resource system; every
// function that loads one calls it.
void loadPictureResources();

// An SVG picture of the resources (":/kavrel/...") drawn at `size` pixels; a null pixmap when
// the file is missing.
QPixmap svgPixmap(const QString& path, QSize size);

}  // namespace kavrel
