/*
 * Implements the row-pointer float matrix and the value grid. Resize allocates one block and
 * points each row into it, while Attach adopts rows owned by the caller. Products, dot products
 * and norms accumulate in double and store the result as float. Vector3 builds a one-row vector.
 * CGD_ValueGrid::Attach records the caller's grid and takes its range from rux::FiniteGridRange.
 */
#include "RUX/Drawlet/CGD_Matrix.h"

#include "RUX/common/DataBox.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace drawlet {

CGD_Matrix& CGD_Matrix::operator=(const CGD_Matrix& other)
{
    // Without this check, Resize would free the source's own rows before they were copied.
    if (this == &other)
        return *this;
    Resize(other.m_rowCount, other.m_columnCount);
    for (int r = 0; r < m_rowCount; ++r)
        std::copy_n(other.m_rows[r], m_columnCount, m_rows[r]);
    // The tags travel with the copy, as the header says.
    tag1 = other.tag1;
    tag2 = other.tag2;
    return *this;
}

void CGD_Matrix::Free()
{
    // Attached rows have no block here: only the pointers are forgotten.
    m_block.reset();
    m_rows.clear();
    m_rowCount = m_columnCount = 0;
}

void CGD_Matrix::Resize(int rows, int columns)
{
    Free();
    assert(rows >= 0 && columns >= 0);
    m_rowCount = rows;
    m_columnCount = columns;
    // Row r starts r × columns floats into the block: in a 4 × 4 matrix, row 2 starts at offset 8.
    m_block = std::make_unique<float[]>(static_cast<std::size_t>(rows) * columns);
    m_rows.resize(static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r)
        m_rows[r] = m_block.get() + static_cast<std::size_t>(r) * columns;
}

void CGD_Matrix::Attach(float** rows, int rowCount, int columnCount)
{
    Free();
    // Only the row pointers are copied. The caller's storage must outlive this matrix or be
    // replaced before it is used again.
    m_rows.assign(rows, rows + rowCount);
    m_rowCount = rowCount;
    m_columnCount = columnCount;
}

void CGD_Matrix::SetZero()
{
    for (float* row : m_rows)
        std::fill_n(row, m_columnCount, 0.0f);
}

void CGD_Matrix::SetIdentity()
{
    SetZero();
    // For a matrix that is not square, only the leading diagonal is set: a 3 × 4 matrix gets ones
    // at (0,0), (1,1) and (2,2).
    for (int i = 0; i < std::min(m_rowCount, m_columnCount); ++i)
        m_rows[i][i] = 1;
}

CGD_Matrix CGD_Matrix::Product(const CGD_Matrix& a, const CGD_Matrix& b)
{
    assert(a.m_columnCount == b.m_rowCount);
    CGD_Matrix result(a.m_rowCount, b.m_columnCount);
    for (int r = 0; r < a.m_rowCount; ++r) {
        for (int c = 0; c < b.m_columnCount; ++c) {
            double sum = 0;
            for (int k = 0; k < a.m_columnCount; ++k)
                sum += static_cast<double>(a(r, k)) * b(k, c);
            result(r, c) = static_cast<float>(sum);
        }
    }
    return result;
}

CGD_Matrix CGD_Matrix::Difference(const CGD_Matrix& a, const CGD_Matrix& b)
{
    assert(a.m_rowCount == b.m_rowCount && a.m_columnCount == b.m_columnCount);
    CGD_Matrix result(a.m_rowCount, a.m_columnCount);
    for (int r = 0; r < a.m_rowCount; ++r)
        for (int c = 0; c < a.m_columnCount; ++c)
            result(r, c) = a(r, c) - b(r, c);
    return result;
}

CGD_Matrix CGD_Matrix::Cross(const CGD_Matrix& a, const CGD_Matrix& b)
{
    assert(a.Length() == 3 && b.Length() == 3);
    // The result takes a's shape, so a row a gives a row result even when b is a column.
    CGD_Matrix result(a.m_rowCount, a.m_columnCount);
    result[0] = a[1] * b[2] - a[2] * b[1];
    result[1] = a[2] * b[0] - a[0] * b[2];
    result[2] = a[0] * b[1] - a[1] * b[0];
    return result;
}

double CGD_Matrix::Dot(const CGD_Matrix& a, const CGD_Matrix& b)
{
    assert(a.Length() == b.Length());
    double sum = 0;
    for (int i = 0; i < a.Length(); ++i)
        sum += static_cast<double>(a[i]) * b[i];
    return sum;
}

void CGD_Matrix::Normalise()
{
    double sum = 0;
    for (const float* row : m_rows)
        for (int c = 0; c < m_columnCount; ++c)
            sum += static_cast<double>(row[c]) * row[c];
    // This is the root of the sum of squares over every element: (3, 4) has length 5 and becomes
    // (0.6, 0.8).
    const double length = std::sqrt(sum);
    // Returning here avoids dividing by zero, so a zero vector stays zero.
    if (length == 0)
        return;
    for (float* row : m_rows)
        for (int c = 0; c < m_columnCount; ++c)
            row[c] = static_cast<float>(row[c] / length);
}

CGD_Matrix Vector3(double x, double y, double z)
{
    CGD_Matrix v(1, 3);
    v[0] = static_cast<float>(x);
    v[1] = static_cast<float>(y);
    v[2] = static_cast<float>(z);
    return v;
}

void CGD_ValueGrid::Attach(double** rows, int width, int height)
{
    // The rows and sizes are stored even when the grid is empty, so Rows, Width and Height always
    // report what was passed.
    m_rows = rows;
    m_width = width;
    m_height = height;
    // A null or empty grid has no values to scan, so its range is 0 to 0.
    if (!rows || width < 1 || height < 1) {
        m_minimum = m_maximum = 0;
        return;
    }
    const rux::GridRange range = rux::FiniteGridRange(rows, width, height);
    m_minimum = range.lo;
    m_maximum = range.hi;
}

} // namespace drawlet
