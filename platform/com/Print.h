// The interface through which a container that prints documents has an embedded object print
// itself, and the records it passes. The object prints on the printer the target device names.
#pragma once

#include "platform/com/Bstr.h"
#include "platform/com/Unknown.h"

// A printer described by its names and settings in one block: the offsets (in bytes from the
// record's start) of the driver, device and port names, NUL-terminated, and of the device mode; an
// offset of 0 means "not given". tdSize is the whole block's size.
struct DVTARGETDEVICE {
    DWORD tdSize;
    WORD tdDriverNameOffset;
    WORD tdDeviceNameOffset;
    WORD tdPortNameOffset;
    WORD tdExtDevmodeOffset;
    BYTE tdData[1];
};

struct PAGERANGE {
    LONG nFromPage;
    LONG nToPage;
};

// The pages to print; the ranges continue past the end for cPageRange above 1.
struct PAGESET {
    ULONG cbStruct;
    BOOL fOddPages;
    BOOL fEvenPages;
    ULONG cPageRange;
    PAGERANGE rgPages[1];
};

// Printing options a container passes along; opaque to the objects here.
struct STGMEDIUM;

// Lets a long print be cancelled between pages.
struct IContinueCallback : IUnknown {
    virtual HRESULT FContinue() = 0;
    virtual HRESULT FContinuePrinting(LONG pagesPrinted, LONG currentPage, LPOLESTR status) = 0;

protected:
    ~IContinueCallback() = default;
};

constexpr DWORD PRINTFLAG_MAYBOTHERUSER = 1;
constexpr DWORD PRINTFLAG_PROMPTUSER = 2;
constexpr DWORD PRINTFLAG_USERMAYCHANGEPRINTER = 4;
constexpr DWORD PRINTFLAG_RECOMPOSETODEVICE = 8;
constexpr DWORD PRINTFLAG_DONTACTUALLYPRINT = 16;
constexpr DWORD PRINTFLAG_FORCEPROPERTIES = 32;
constexpr DWORD PRINTFLAG_PRINTTOFILE = 64;

struct IPrint : IUnknown {
    // The number the object's first page gets.
    virtual HRESULT SetInitialPageNum(LONG firstPage) = 0;
    // The first page's number and the page count; each written only when its pointer is given.
    virtual HRESULT GetPageInfo(LONG* firstPage, LONG* pages) = 0;
    // Prints `pages` on the printer `*target` names.
    virtual HRESULT Print(DWORD flags, DVTARGETDEVICE** target, PAGESET** pages, STGMEDIUM* options,
                          IContinueCallback* callback, LONG firstPage, LONG* pagesPrinted, LONG* lastPage) = 0;

protected:
    ~IPrint() = default;
};

inline constexpr IID IID_IPrint{0xB722BCC9, 0x4E68, 0x101B, {0xA2, 0xBC, 0x00, 0xAA, 0x00, 0x40, 0x47, 0x70}};
