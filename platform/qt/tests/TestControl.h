// The identifiers of the test control library: one control class with a dispatch interface, an event
// interface and one property page, built and registered the way a control library is.
#pragma once

#include "platform/com/Dispatch.h"

inline constexpr CLSID CLSID_TestGauge{0x3E1F6A40, 0x21C7, 0x4B8E, {0x8D, 0x5A, 0x6C, 0x0B, 0x93, 0x7E, 0x12, 0x01}};
inline constexpr IID DIID_DTestGauge{0x3E1F6A40, 0x21C7, 0x4B8E, {0x8D, 0x5A, 0x6C, 0x0B, 0x93, 0x7E, 0x12, 0x02}};
inline constexpr IID DIID_DTestGaugeEvents{0x3E1F6A40, 0x21C7, 0x4B8E, {0x8D, 0x5A, 0x6C, 0x0B, 0x93, 0x7E, 0x12, 0x03}};
inline constexpr CLSID CLSID_TestGaugePage{0x3E1F6A40, 0x21C7, 0x4B8E, {0x8D, 0x5A, 0x6C, 0x0B, 0x93, 0x7E, 0x12, 0x04}};
inline constexpr GUID LIBID_TestGauge{0x3E1F6A40, 0x21C7, 0x4B8E, {0x8D, 0x5A, 0x6C, 0x0B, 0x93, 0x7E, 0x12, 0x00}};

inline constexpr const char* kTestGaugeProgId = "VellTest.Gauge.1";
inline constexpr const char* kTestGaugePageProgId = "VellTest.GaugePage.1";
inline constexpr DWORD kTestGaugeMiscStatus = 0x20191;

// When this environment variable is set, the library registers its class as insertable.
inline constexpr const char* kTestGaugeInsertableVariable = "VELL_TEST_GAUGE_INSERTABLE";

// Dispatch ids of DIID_DTestGauge.
enum TestGaugeDispid : DISPID {
    kGaugeLevel = 1,     // long Level, read/write; a put fires LevelChanged
    kGaugeLabel = 2,     // BSTR Label, read/write
    kGaugeAdd = 3,       // long Add(long, long)
    kGaugeModified = 4,  // VARIANT_BOOL IsModified()
    kGaugeDrawCount = 5, // long DrawCount, read-only: OnDraw calls so far
    kGaugeRectInContainer = 6, // VARIANT_BOOL RectInContainer(long*, long*, long*, long*)
    kGaugeResize = 7,    // VARIANT_BOOL Resize(long cx, long cy)
    kGaugeAboutShown = 8, // long AboutShown, read-only: about boxes shown so far
    kGaugeFail = 9,       // Fail(long scode): ThrowError with kGaugeErrorText
    kGaugeReportError = 10, // ReportError(long scode): FireError with kGaugeErrorText, help id 7
    kGaugeFailCreation = 11, // long FailCreation, read/write: an scode the next window creation throws
    kGaugeNoFlickerActivate = 12, // long NoFlickerActivate, read/write: nonzero adds the control flag
};

// The child id of the gauge's tool bar: a strip along its top, shown while the gauge is UI-active.
inline constexpr UINT kGaugeToolBarId = 100;

inline constexpr const char* kGaugeErrorText = "The gauge is stuck.";

// Dispatch ids of DIID_DTestGaugeEvents.
enum TestGaugeEventDispid : DISPID {
    kGaugeLevelChanged = 1, // LevelChanged(long level)
    kGaugeDrawn = 2,        // Drawn()
};

// Resource ids of the library.
inline constexpr UINT kGaugeAboutDialog = 1;
inline constexpr UINT kGaugePageDialog = 200;
inline constexpr UINT kGaugeAboutText = 1001;
