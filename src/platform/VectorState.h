#pragma once
// The processor's vector registers as a process starts.

namespace vrk {

// The start-up code of some shared libraries (the QML engine, which the web
// view brings in) leaves the upper halves of the AVX registers in use. Until
// they are cleared, every SSE instruction of the thread waits on them: loading
// and saving a holder took a quarter to a half longer. Clears them on a
// processor that has them; called first in main, once every library has run
// its start-up code.
void clearVectorUpperHalves();

}  // namespace vrk
