// A result: the design object that keeps one value per sweep iteration of a calculated figure.
// Created by its owner's build code, numbered and owned by a result manager.
#pragma once

#include "framework/CExtObject.h"
#include "framework/IResult.h"
#include "platform/base/CArray.h"

class CDS_Result : public CExtObject, public IResult {
    DECLARE_DYNAMIC(CDS_Result)

public:
    // A storage flag of 0 (every result the system makes) keeps one value per iteration.
    explicit CDS_Result(LONG storageFlag = 0);
    ~CDS_Result() override = default;
    CDS_Result(const CDS_Result&) = delete;

    // The design object part, the flags, and as many values as both hold, sized to this result's
    // iteration count.
    CDS_Result& operator=(const CDS_Result& other);

    // The design object record, then version, listed flag, storage flag and, when the storage flag
    // is 0, one value per iteration.
    using CExtObject::Serialize;
    void Serialize(CArchive& ar) override;

    // IUnknown
    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override { return 0; }
    ULONG Release() override { return 0; }

    // IExtObject, where a result differs
    void SetIterationCount(int count) override;
    IExtObject* Clone() override;
    DWORD GetID() override;
    CString GetVersion() override;

    // IResult
    double GetValue() override;
    LONG GetStorageFlag() override;
    void SetStorageFlag(LONG flag) override;
    void SetListed(LONG listed) override;
    LONG IsListed() override;
    double* GetValues(int* count) override;

private:
    LONG m_nStorageFlag = 0;
    LONG m_nListed = 0;
    CArray<double, double> m_arrValues;
};
