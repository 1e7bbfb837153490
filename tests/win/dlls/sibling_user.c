/* A test DLL that imports sibling_lib.dll, which lies beside it (an
   installed server and its own library). */
#include <windows.h>

__declspec(dllimport) int SiblingValue(void);

__declspec(dllexport) int UseSibling(void) { return SiblingValue(); }
