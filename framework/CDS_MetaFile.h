// A picture: an enhanced metafile with a placeable header that gives its natural size. A
// component may carry one as its icon and plays it into its rectangle.
#pragma once

#include "platform/base/Geometry.h"
#include "platform/gdi/CMetaFileDC.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/PlaceableHeader.h"

class CArchive;
class CDC;

// How Play fits the picture into the target rectangle.
enum EMetaFileAlign : int {
    // 1-9: the natural size placed like the keys of a numeric keypad read from the top (1 top left,
    // 5 centred, 9 bottom right), clipped to the target.
    METAFILE_ALIGN_TOP_LEFT = 1,
    METAFILE_ALIGN_TOP = 2,
    METAFILE_ALIGN_TOP_RIGHT = 3,
    METAFILE_ALIGN_LEFT = 4,
    METAFILE_ALIGN_CENTER = 5,
    METAFILE_ALIGN_RIGHT = 6,
    METAFILE_ALIGN_BOTTOM_LEFT = 7,
    METAFILE_ALIGN_BOTTOM = 8,
    METAFILE_ALIGN_BOTTOM_RIGHT = 9,
    // Stretched over the whole target (so is every other value, 0 included).
    METAFILE_ALIGN_STRETCH = 10,
    // The largest rectangle of the picture's proportions inside the target, centred.
    METAFILE_ALIGN_FIT = 11,
};

class CDS_MetaFile : public CMetaFileDC {
    DECLARE_SERIAL(CDS_MetaFile)

public:
    CDS_MetaFile();
    ~CDS_MetaFile() override;
    CDS_MetaFile(const CDS_MetaFile&) = delete;
    CDS_MetaFile& operator=(const CDS_MetaFile&) = delete;

    // The 24 header bytes as they are, then the size of the metafile's bytes and the bytes (size 0
    // without a metafile). A loaded metafile whose bytes are not well formed is dropped: the
    // picture then draws nothing, and the archive stays in step.
    void Serialize(CArchive& ar) override;

    // Draws the picture into `rect`, fitted by `mode` when the header gives a natural size.
    void Play(CDC* dc, RECT rect, int mode);

    // The target rectangle for a picture of natural size `natural` in `rect` by `mode`.
    static CRect AlignRect(const RECT& rect, SIZE natural, int mode);
    // The natural size in 0.1 mm the header's bounding box and units per inch give; (0, 0) when
    // the units per inch are 0.
    static CSize NaturalSize(const vell::PlaceableHeader& header);

    const vell::PlaceableHeader& GetHeader() const { return m_header; }
    void SetHeader(const vell::PlaceableHeader& header) { m_header = header; }
    HENHMETAFILE GetMetaFile() const { return m_hMetaFile; }
    // Takes ownership of `metafile`, deleting the one held before.
    void SetMetaFile(HENHMETAFILE metafile);

private:
    vell::PlaceableHeader m_header;
    HENHMETAFILE m_hMetaFile = nullptr;
};
