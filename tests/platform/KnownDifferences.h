#pragma once
// Where Wine is known to answer differently from Windows, the suite checks what Windows
// documents and leaves out that one check under Wine; this tells the two apart.

namespace vexa::test {

// True when the Windows build runs under Wine; always false natively.
bool RunningOnWine();

}  // namespace vexa::test
