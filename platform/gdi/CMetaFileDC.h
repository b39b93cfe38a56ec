// A DC that records what is drawn into an enhanced metafile: CreateEnhanced starts the recording,
// every drawing and attribute call becomes a record, CloseEnhanced ends it and hands out the
// metafile (the caller owns it and deletes it with DeleteEnhMetaFile). After CloseEnhanced the DC is
// empty again and can record another metafile.
//
// Attribute questions (device capabilities, text metrics) are answered for the reference DC given
// to CreateEnhanced, or for the default 96-dpi display without one. A memory DC made compatible with
// a metafile DC is an image DC, so bitmaps drawn there can be blitted into the metafile.
#pragma once

#include "platform/base/AsideFile.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/EnhMetaFile.h"

namespace vell {
class MetaFileDevice;
}

class CMetaFileDC : public CDC {
    DECLARE_DYNAMIC(CMetaFileDC)
public:
    CMetaFileDC();
    ~CMetaFileDC() override;

    // CreateEnhanced without reference DC, frame or description.
    BOOL Create(LPCTSTR fileName = nullptr);
    // fileName: where CloseEnhanced also writes the metafile (null: memory only). The metafile is
    // written beside it and renamed over it at CloseEnhanced, so a file already there stays as it
    // was until then, and for good when the recording is abandoned or the write fails. Creating
    // fails when no file can be made beside it or the name is a directory or a read-only file. frame: the picture's frame in hundredths of a millimetre,
    // right and bottom exclusive; null takes the bounds of what is drawn. description: kept in the
    // header up to its first NUL. Fails while a recording is open.
    BOOL CreateEnhanced(CDC* referenceDC, LPCTSTR fileName, LPCRECT frame, LPCTSTR description);
    // Null when no recording is open or the file could not be written.
    HENHMETAFILE CloseEnhanced();
    // Why the last CreateEnhanced or CloseEnhanced could not make its file, naming the file and the
    // system's cause; empty when the file was made or none was asked for.
    const CString& GetFileError() const { return m_fileError; }

private:
    vell::MetaFileDevice* m_recorder = nullptr;
    CString m_fileName;
    // The file the metafile is written to before it replaces m_fileName.
    vell::AsideFile m_aside;
    CString m_fileError;
};
