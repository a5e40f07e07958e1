// The file-error box belongs to the window side of the platform.
#include "platform/File.h"
#include "platform/Wnd.h"

void CFileException::ReportError(CWnd* owner) const {
    if (owner)
        owner->MessageBox(Describe(), nullptr, MB_ICONWARNING);
}
