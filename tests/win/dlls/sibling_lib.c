/* A library that another test DLL (sibling_user.dll) imports: found only
   when the loader looks in the folder of the DLL that needs it. */
#include <windows.h>

__declspec(dllexport) int SiblingValue(void) { return 42; }
