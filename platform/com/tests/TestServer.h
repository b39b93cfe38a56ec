// The identifiers of the test server library: one creatable class with a dispatch interface and
// an event interface, built and registered the way an outside server library is.
#pragma once

#include "platform/com/Dispatch.h"

inline constexpr CLSID CLSID_TestCalculator{0x5A0C1E21, 0x7D4B, 0x4F6A, {0x9C, 0x1E, 0x3B, 0x52, 0x80, 0x11, 0xA4, 0x01}};
inline constexpr IID DIID_DTestCalculator{0x5A0C1E21, 0x7D4B, 0x4F6A, {0x9C, 0x1E, 0x3B, 0x52, 0x80, 0x11, 0xA4, 0x02}};
inline constexpr IID DIID_DTestCalculatorEvents{0x5A0C1E21, 0x7D4B, 0x4F6A, {0x9C, 0x1E, 0x3B, 0x52, 0x80, 0x11, 0xA4, 0x03}};

// Not registered by the library itself: a test registers it to get the calculator's factory through
// a DllGetClassObject call that frees unused libraries and creates objects while it runs.
inline constexpr CLSID CLSID_TestReentrantFactory{0x5A0C1E21, 0x7D4B, 0x4F6A, {0x9C, 0x1E, 0x3B, 0x52, 0x80, 0x11, 0xA4, 0x04}};

inline constexpr const char* kTestCalculatorProgId = "VellTest.Calculator.1";
inline constexpr const char* kTestCalculatorIndependentProgId = "VellTest.Calculator";

// Dispatch ids of DIID_DTestCalculator.
enum TestCalculatorDispid : DISPID {
    kDispidAdd = 1,        // long Add(long, long)
    kDispidConcat = 2,     // BSTR Concat(BSTR, BSTR)
    kDispidName = 3,       // BSTR Name, read/write
    kDispidValue = 4,      // double Value, read/write; fires ValueChanged
    kDispidIsPositive = 5, // BOOL (as VT_BOOL) IsPositive(double)
    kDispidFail = 6,       // raises an exception with a description
    kDispidCount = 7,      // long Count, read-only
    kDispidScale = 8,      // void Scale(double* inOut, double factor)
};

// Dispatch ids of DIID_DTestCalculatorEvents.
enum TestCalculatorEventDispid : DISPID {
    kDispidValueChanged = 1, // ValueChanged(double newValue, VARIANT_BOOL* veto)
};
