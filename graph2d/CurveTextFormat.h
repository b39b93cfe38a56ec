// The text forms of curve values: what the Data Export dialog and a curve's export write, and what
// the curve import reads back.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <cstdio>
#include <functional>
#include <vector>

namespace graph2d {

class CDS_CurveObject;

// The export formats in the order of the dialog's format list.
enum CurveTextFormat : int { SinglePairFormat = 0, TableFormat = 1 };

// Writes every displayed point of the curve: "x\ty\n" per point in the single-pair format,
// "x\ty\t" per point in the table format, nothing for another format. FALSE when a write fails.
BOOL WriteCurvePoints(std::FILE* stream, const CDS_CurveObject& curve, int format);

// Makes `path` hold exactly what `write` puts into the stream it is given: the text is gathered
// first and the file written beside the target and moved over it whole, so a failed export leaves
// the previous file or none. FALSE when `write` answers false or the file cannot be written; `why`
// (when given) then names the file and the system's cause, or stays empty when the text failed.
BOOL WriteCurveTextFile(const CString& path, const std::function<bool(std::FILE*)>& write, CString* why = nullptr);

struct CurvePairs {
    std::vector<double> x;
    std::vector<double> y;
};

// Reads lines of two finite numbers separated by white space; blank lines are skipped. FALSE, with
// the pairs left empty, for text without a single pair or with a line that is not two numbers;
// `badLine` (when given) is then that line's number, counted from 1, or 0 when there was no pair.
BOOL ReadCurvePairs(const char* text, std::size_t size, CurvePairs& pairs, int* badLine = nullptr);
// The same from a file; `why` (when given) names the file and says why it was not read.
BOOL ReadCurvePairsFile(const CString& path, CurvePairs& pairs, CString* why = nullptr);

} // namespace graph2d
