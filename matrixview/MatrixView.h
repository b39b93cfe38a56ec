// The matrix display control: an in-process control that shows a value matrix as coloured cells
// over numbered X and Y axes with a colour bar. Containers create it by class id and call it through
// its dispatch interface.
#pragma once

#include "platform/com/Dispatch.h"

inline constexpr CLSID CLSID_MatrixView{0xDE467C23, 0x8073, 0x11D0, {0x9F, 0xE3, 0x08, 0x00, 0x2B, 0xE4, 0x61, 0x1B}};
inline constexpr IID DIID_DMatrixView{0xDE467C21, 0x8073, 0x11D0, {0x9F, 0xE3, 0x08, 0x00, 0x2B, 0xE4, 0x61, 0x1B}};
inline constexpr IID DIID_DMatrixViewEvents{0xDE467C22, 0x8073, 0x11D0, {0x9F, 0xE3, 0x08, 0x00, 0x2B, 0xE4, 0x61, 0x1B}};
inline constexpr GUID LIBID_MatrixView{0xDE467C20, 0x8073, 0x11D0, {0x9F, 0xE3, 0x08, 0x00, 0x2B, 0xE4, 0x61, 0x1B}};

enum MatrixViewDispid : DISPID {
    kMatrixXAxisLabel = 32,       // BSTR, read/write; a put repaints
    kMatrixYAxisLabel = 33,       // BSTR, read/write; a put repaints
    kMatrixZAxisLabel = 34,       // BSTR, read/write; a put repaints
    kMatrixCopyArrayData = 142,   // VARIANT_BOOL CopyArrayData(VARIANT): 2-D VT_R8, row index first
    kMatrixCopyAxisScaleData = 143, // VARIANT_BOOL CopyAxisScaleData(short dim, VARIANT): 1-D VT_R8
};
