// HRESULT codes of structured storage with their Windows values. Callers compare them numerically
// and stored results outlive a run, so each value matches the platform's exactly.
#pragma once

#include "platform/com/HResult.h"

constexpr HRESULT STG_E_INVALIDFUNCTION = static_cast<HRESULT>(0x80030001u);
constexpr HRESULT STG_E_FILENOTFOUND = static_cast<HRESULT>(0x80030002u);
constexpr HRESULT STG_E_PATHNOTFOUND = static_cast<HRESULT>(0x80030003u);
constexpr HRESULT STG_E_TOOMANYOPENFILES = static_cast<HRESULT>(0x80030004u);
// Answered by the summary-property functions when the summary stream is already in use, and by
// SummaryProperties for writes without write access.
constexpr HRESULT STG_E_ACCESSDENIED = static_cast<HRESULT>(0x80030005u);
constexpr HRESULT STG_E_INSUFFICIENTMEMORY = static_cast<HRESULT>(0x80030008u);
// Answered for null output or buffer pointers by the memory stream, the storage entry points and
// SummaryProperties.
constexpr HRESULT STG_E_INVALIDPOINTER = static_cast<HRESULT>(0x80030009u);
constexpr HRESULT STG_E_NOMOREFILES = static_cast<HRESULT>(0x80030012u);
constexpr HRESULT STG_E_DISKISWRITEPROTECTED = static_cast<HRESULT>(0x80030013u);
constexpr HRESULT STG_E_SEEKERROR = static_cast<HRESULT>(0x80030019u);
constexpr HRESULT STG_E_WRITEFAULT = static_cast<HRESULT>(0x8003001Du);
// ReadClassStm answers this when the stream ends before 16 bytes.
constexpr HRESULT STG_E_READFAULT = static_cast<HRESULT>(0x8003001Eu);
constexpr HRESULT STG_E_SHAREVIOLATION = static_cast<HRESULT>(0x80030020u);
constexpr HRESULT STG_E_LOCKVIOLATION = static_cast<HRESULT>(0x80030021u);
constexpr HRESULT STG_E_FILEALREADYEXISTS = static_cast<HRESULT>(0x80030050u);
// Answered for a non-zero reserved value, for unsupported arguments of StgOpenStorage, for a vt
// that PropVariantClear cannot free, and for a property identifier SummaryProperties refuses.
constexpr HRESULT STG_E_INVALIDPARAMETER = static_cast<HRESULT>(0x80030057u);
// Answered for input larger than storage::kMaxStreamSize and for a class identifier that a stream
// accepted only in part.
constexpr HRESULT STG_E_MEDIUMFULL = static_cast<HRESULT>(0x80030070u);
// DecodeSet answers this when a property set's header or section table does not check out.
constexpr HRESULT STG_E_INVALIDHEADER = static_cast<HRESULT>(0x800300FBu);
// Answered for a null or empty file name.
constexpr HRESULT STG_E_INVALIDNAME = static_cast<HRESULT>(0x800300FCu);
constexpr HRESULT STG_E_UNKNOWN = static_cast<HRESULT>(0x800300FDu);
constexpr HRESULT STG_E_UNIMPLEMENTEDFUNCTION = static_cast<HRESULT>(0x800300FEu);
// Answered for every mode that CheckFileMode refuses, for a create mode without write access, and
// for STGM_CREATE on an open.
constexpr HRESULT STG_E_INVALIDFLAG = static_cast<HRESULT>(0x800300FFu);
constexpr HRESULT STG_E_INUSE = static_cast<HRESULT>(0x80030100u);
constexpr HRESULT STG_E_NOTCURRENT = static_cast<HRESULT>(0x80030101u);
// Answered by SummaryProperties once its document is closed.
constexpr HRESULT STG_E_REVERTED = static_cast<HRESULT>(0x80030102u);
constexpr HRESULT STG_E_CANTSAVE = static_cast<HRESULT>(0x80030103u);
constexpr HRESULT STG_E_DOCFILECORRUPT = static_cast<HRESULT>(0x80030109u);
constexpr HRESULT STG_E_DOCFILETOOLARGE = static_cast<HRESULT>(0x80030111u);

// OleSaveToStream's answer when it is given no object to save.
constexpr HRESULT OLE_E_BLANK = static_cast<HRESULT>(0x80040007u);
