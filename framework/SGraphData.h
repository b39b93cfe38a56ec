// One curve: the record a component graph keeps per sweep iteration and an external graph keeps
// once.
#pragma once

#include "platform/base/CArray.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

struct SGraphData {
    SGraphData() = default;
    // A whole copy, so that the curve array keeps its records when it grows.
    SGraphData(const SGraphData& other)
        : m_nSizeCount(other.m_nSizeCount)
        , m_strLabel(other.m_strLabel)
        , m_nStyle1(other.m_nStyle1)
        , m_nStyle2(other.m_nStyle2)
        , m_nStyle3(other.m_nStyle3)
        , m_nStyle4(other.m_nStyle4)
        , m_nStyle5(other.m_nStyle5)
    {
        m_arrX.Copy(other.m_arrX);
        m_arrY.Copy(other.m_arrY);
        m_arrSize.Copy(other.m_arrSize);
    }
    // Copies the three arrays only: label, size count and styles stay the target's.
    SGraphData& operator=(const SGraphData& other)
    {
        if (&other == this)
            return *this;
        m_arrX.Copy(other.m_arrX);
        m_arrY.Copy(other.m_arrY);
        m_arrSize.Copy(other.m_arrSize);
        return *this;
    }

    CArray<double, double> m_arrX;
    CArray<double, double> m_arrY;
    // The lengths of the consecutive pieces of a curve drawn as several pieces.
    CArray<LONG, LONG> m_arrSize;
    LONG m_nSizeCount = 0;
    CString m_strLabel;
    LONG m_nStyle1 = 0;
    LONG m_nStyle2 = 0;
    LONG m_nStyle3 = 0;
    LONG m_nStyle4 = 0;
    LONG m_nStyle5 = 0;
};
