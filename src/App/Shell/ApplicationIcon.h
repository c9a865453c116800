#pragma once

#include <QIcon>

namespace App {

// The program's icon: the desktop theme's "xml-vimbo" (where the program is installed),
// else the drawing in the program's resource folder; a null icon without either.
QIcon applicationIcon();

} // namespace App
