// The clipboard in the class library's calls over the desktop's clipboard. Text (CF_TEXT) travels as
// text, bitmaps (CF_BITMAP, CF_DIB) as images, and formats registered by name carry their bytes as
// they are under the type "application/x-vellichord-<name>", so two instances of the program exchange
// archives through it.
//
// As on the original platform the clipboard is opened, emptied, filled and closed within one command
// on the GUI thread; data set between Open and Close reaches the desktop at CloseClipboard.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/GlobalMemory.h"
#include "platform/base/Messages.h"
#include "platform/gdi/GdiTypes.h"

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_BITMAP = 2;
constexpr UINT CF_DIB = 8;

// FALSE while another caller has it open.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
// Only while open; the clipboard then holds nothing until data is set.
BOOL EmptyClipboard();
// Takes ownership of the data: an HGLOBAL for CF_TEXT, CF_DIB and registered formats, an HBITMAP for
// CF_BITMAP. Returns the handle, or null (the caller keeps the data) when the clipboard is not open.
HANDLE SetClipboardData(UINT format, HANDLE data);
// Only while open. The handle stays the clipboard's: callers read it and never free it.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
// The same name always gives the same number, from 0xC000 up; 0 for an empty name.
UINT RegisterClipboardFormat(LPCSTR name);
int GetClipboardFormatName(UINT format, LPSTR buffer, int maxCount);
