#pragma once

#include <QIcon>

namespace plevo {

// The editor's pictures, drawn in code in the 16 colours of the classic
// palette: the window icon (an open date book with a yellow pencil) and the
// 16 x 16 pictures of its tool buttons.
class EditorIcons {
public:
    static QIcon Window();
    static QIcon OpenFile();  // an open folder with a curved arrow
    static QIcon SaveFile();  // a diskette
    static QIcon Font();      // the letters ABC
    static QIcon Print();     // a printer
    static QIcon Find();      // binoculars
    static QIcon Import();    // an address card and an arrow into the text
};

} // namespace plevo
