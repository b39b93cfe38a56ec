// The 3D graph data object: one value grid with its X and Y ticks, a name and three axis labels.
// Clients feed and read it through ITrivistaDataObject, draw and search it through ITrivdataCalc,
// listen to its events, and save it as a stream, into a storage or as a ".tvx" data file.
#pragma once

#include "Trivdata/CachedMatrix.h"
#include "Trivdata/CachedTicks.h"
#include "Trivdata/ContourSearch.h"
#include "Trivdata/DataStream.h"
#include "Trivdata/ITrivdataCalc.h"
#include "Trivdata/ITrivistaDataObject.h"
#include "Trivdata/ITrivistaDataObjectEvents.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/DispatchTable.h"
#include "platform/com/ErrorInfo.h"
#include "platform/storage/IPersistFile.h"
#include "platform/storage/IPersistStorage.h"

#include <cstdint>

namespace vell {
class OutsideFileError;
class ServerModule;
}


class DataObjectTVX final
    : public vell::ComObject<vell::DispatchImpl<DataObjectTVX, ITrivistaDataObject>, ITrivdataCalc,
                            IConnectionPointContainer, ISupportErrorInfo, IPersistStream, IPersistStorage, IPersistFile> {
public:
    static constexpr const char* kProgId = "TrivdataObject.DataObject.1";
    static constexpr const char* kVersionIndependentProgId = "TrivdataObject.DataObject";
    static constexpr const char* kDescription = "Trivista Data Object Class";
    // The name of the stream a storage holds the object in.
    static constexpr const char16_t* kStreamName = u"TrivistaDataObject";

    // Consistency messages: the result is kErrorBase plus the message number.
    static constexpr HRESULT kErrorBase = static_cast<HRESULT>(0x80040000u);
    static constexpr UINT kMsgNoData = 528;
    static constexpr UINT kMsgNoTicksX = 529;
    static constexpr UINT kMsgNoTicksY = 530;
    static constexpr UINT kMsgDataShape = 535;
    static constexpr UINT kMsgTicksShape = 536;
    static constexpr UINT kMsgRanges = 544;

    // Starts with no reference; the object counts in `module`'s lock count while it lives.
    explicit DataObjectTVX(vell::ServerModule& module);
    DataObjectTVX(const DataObjectTVX&) = delete;
    DataObjectTVX& operator=(const DataObjectTVX&) = delete;

    static const vell::DispatchTable& GetDispatchTable();
    // The counter behind default names, for tests that need a known start.
    static void ResetDefaultNameCounter();
    // The object's stream in `storage`, positioned after the class identifier it starts with,
    // which must be this class's: a stream naming any other class is refused with
    // STG_E_INVALIDHEADER, so that a file cannot make a reader create anything else.
    static HRESULT OpenDataStream(IStorage* storage, vell::ComPtr<IStream>& stream);

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;

    // ITrivistaDataObject
    HRESULT get_Data(SAFEARRAY** pVal) override;
    HRESULT putref_Data(SAFEARRAY* newVal) override;
    HRESULT get_TicksX(SAFEARRAY** pVal) override;
    HRESULT putref_TicksX(SAFEARRAY* newVal) override;
    HRESULT get_TicksY(SAFEARRAY** pVal) override;
    HRESULT putref_TicksY(SAFEARRAY* newVal) override;
    HRESULT get_XLabel(BSTR* pVal) override;
    HRESULT put_XLabel(BSTR newVal) override;
    HRESULT get_YLabel(BSTR* pVal) override;
    HRESULT put_YLabel(BSTR newVal) override;
    HRESULT get_ZLabel(BSTR* pVal) override;
    HRESULT put_ZLabel(BSTR newVal) override;
    HRESULT VerifyDataValidity() override;
    HRESULT get_Name(BSTR* pVal) override;
    HRESULT put_Name(BSTR newVal) override;
    HRESULT get_DataSource(IUnknown** pVal) override;
    HRESULT put_DataSource(IUnknown* newVal) override;
    HRESULT get_DataCell(LONG x, LONG y, double* pVal) override;
    HRESULT put_DataCell(LONG x, LONG y, double newVal) override;

    // ITrivdataCalc
    HRESULT get_MinZVal(double* pVal) override;
    HRESULT get_MaxZVal(double* pVal) override;
    HRESULT get_DataDirect(SAFEARRAY** pVal) override;
    HRESULT get_TicksXDirect(SAFEARRAY** pVal) override;
    HRESULT get_TicksYDirect(SAFEARRAY** pVal) override;
    HRESULT Rescan() override;
    HRESULT FindSingleContourLine(double dVal, IContours** pContours) override;
    HRESULT FindSingleContourLineEx(double dZVal, double dXMin, double dYMin, double dXMax, double dYMax,
                                    IContours** pContours) override;
    HRESULT get_DataFromTicks(double dXVal, double dYVal, double* pVal) override;
    HRESULT FindMultiContourLines(LONG nCount, double** pZVals, IMultiContours** pContours) override;
    HRESULT GetTickIndex(double dXVal, double dYVal, LONG* pX, LONG* pY) override;
    HRESULT ExtractThumbnail(LONG cx, LONG cy, HBITMAP* pbmpThumb) override;

    // IConnectionPointContainer
    HRESULT EnumConnectionPoints(IEnumConnectionPoints** ppEnum) override;
    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) override;

    // ISupportErrorInfo
    HRESULT InterfaceSupportsErrorInfo(REFIID riid) override;

    // IPersist, shared by the three persistence interfaces.
    HRESULT GetClassID(CLSID* pClassID) override;
    HRESULT IsDirty() override;

    // IPersistStream
    HRESULT Load(IStream* pStm) override;
    HRESULT Save(IStream* pStm, BOOL fClearDirty) override;
    HRESULT GetSizeMax(ULARGE_INTEGER* pcbSize) override;

    // IPersistStorage
    HRESULT InitNew(IStorage* pStg) override;
    HRESULT Load(IStorage* pStg) override;
    HRESULT Save(IStorage* pStgSave, BOOL fSameAsLoad) override;
    HRESULT SaveCompleted(IStorage* pStgNew) override;
    HRESULT HandsOffStorage() override;

    // IPersistFile
    HRESULT Load(LPCOLESTR pszFileName, DWORD dwMode) override;
    HRESULT Save(LPCOLESTR pszFileName, BOOL fRemember) override;
    HRESULT SaveCompleted(LPCOLESTR pszFileName) override;
    HRESULT GetCurFile(LPOLESTR* ppszFileName) override;

    // For painting: the grid, locked by the painter for the whole picture.
    CachedMatrix& Grid() { return m_grid; }
    // For the file's property page: the name and labels as stored (absent ones stay absent), changed
    // directly, without the dirty flag or an event.
    DataStreamStrings& Strings() { return m_strings; }

private:
    ~DataObjectTVX() override;

    HRESULT GetString(const std::optional<std::u16string>& text, BSTR* pVal) const;
    HRESULT PutString(std::optional<std::u16string>& text, BSTR newVal);
    HRESULT PutTicks(SAFEARRAY* newVal, bool onXAxis);
    HRESULT Verify(UINT& message) const;
    HRESULT ReportInvalid(UINT message) const;
    // Sets the thread's error description for a data file that was not loaded: the file and why.
    HRESULT ReportUnreadFile(LPCOLESTR fileName, HRESULT hr, const vell::OutsideFileError& refusal) const;
    // Puts copies of a loaded grid and its ticks in place of the held ones once they pass the validity
    // check; any failure puts the held ones back and is returned.
    HRESULT ReplaceContent(SAFEARRAY* values, SAFEARRAY* ticksX, SAFEARRAY* ticksY);
    HRESULT SaveStorageStream(IStorage* target);
    HRESULT WriteSummary(IStorage* target);

    // Adapters for the dispatch table: failures travel as vell::DispatchException.
    SAFEARRAY* DispGetData();
    void DispPutData(SAFEARRAY* value);
    SAFEARRAY* DispGetTicksX();
    void DispPutTicksX(SAFEARRAY* value);
    SAFEARRAY* DispGetTicksY();
    void DispPutTicksY(SAFEARRAY* value);
    BSTR DispGetXLabel();
    void DispPutXLabel(BSTR value);
    BSTR DispGetYLabel();
    void DispPutYLabel(BSTR value);
    BSTR DispGetZLabel();
    void DispPutZLabel(BSTR value);
    void DispVerify();
    BSTR DispGetName();
    void DispPutName(BSTR value);
    IUnknown* DispGetDataSource();
    void DispPutDataSource(IUnknown* value);
    double DispGetDataCell(LONG x, LONG y);
    void DispPutDataCell(LONG x, LONG y, double value);

    vell::ServerModule& m_module;
    CachedMatrix m_grid;
    CachedTicks m_ticks{CachedTicks::kDefaultCapacity};
    ContourSearch m_contours;
    DataStreamStrings m_strings;
    std::optional<std::u16string>& m_name = m_strings.items[0];
    std::optional<std::u16string>& m_xLabel = m_strings.items[1];
    std::optional<std::u16string>& m_yLabel = m_strings.items[2];
    std::optional<std::u16string>& m_zLabel = m_strings.items[3];
    IUnknown* m_dataSource = nullptr;
    bool m_dirty = true;
    std::optional<std::u16string> m_fileName;
    IStorage* m_storage = nullptr;
    vell::ConnectionPoint m_events;
};
