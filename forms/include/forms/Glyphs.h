#pragma once
// The glyphs of the framework's tool bars, drawn in code. The disabled image
// of each comes from QIcon's own disabled rendering.

#include <QIcon>

namespace forms::glyphs {

QIcon preview();          // magnifier over a page
QIcon print();            // printer
QIcon exit();             // open door with an arrow
QIcon savePdf();          // page marked PDF
QIcon saveSpreadsheet();  // grid marked XLS
QIcon firstPage();
QIcon priorPage();
QIcon nextPage();
QIcon lastPage();
QIcon thumbnails();

}  // namespace forms::glyphs
