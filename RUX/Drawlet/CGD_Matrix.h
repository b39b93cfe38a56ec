// The small array classes of the 3D renderer's render objects: a dense float matrix for 4 x 4
// transforms and 3-vectors, a table of device colours and the value grid a mesh draws.
#pragma once

#include "platform/soft3d/D3D.h"

#include <memory>
#include <vector>

namespace drawlet {

// Rows of floats in one block. A vector is a matrix of one row or one column. Attached to storage
// it does not own, freeing only forgets that storage.
class CGD_Matrix {
public:
    CGD_Matrix() = default;
    CGD_Matrix(int rows, int columns) { Resize(rows, columns); }
    CGD_Matrix(const CGD_Matrix& other) { *this = other; }
    CGD_Matrix& operator=(const CGD_Matrix& other);
    virtual ~CGD_Matrix() = default;

    // Frees, then holds rows x columns floats (not cleared).
    void Resize(int rows, int columns);
    // Uses the caller's rows; they are never freed here.
    void Attach(float** rows, int rowCount, int columnCount);
    void Free();
    void SetZero();
    void SetIdentity();

    int Rows() const { return m_rowCount; }
    int Columns() const { return m_columnCount; }
    float& operator()(int row, int column) { return m_rows[row][column]; }
    float operator()(int row, int column) const { return m_rows[row][column]; }
    // Element i of a vector, whichever way it lies.
    float& operator[](int i) { return m_rowCount == 1 ? m_rows[0][i] : m_rows[i][0]; }
    float operator[](int i) const { return m_rowCount == 1 ? m_rows[0][i] : m_rows[i][0]; }
    int Length() const { return m_rowCount == 1 ? m_columnCount : m_rowCount; }

    // Rows of a by columns of b, summed in double and stored as float.
    static CGD_Matrix Product(const CGD_Matrix& a, const CGD_Matrix& b);
    static CGD_Matrix Difference(const CGD_Matrix& a, const CGD_Matrix& b);
    // Of two 3-vectors; the result lies as a does.
    static CGD_Matrix Cross(const CGD_Matrix& a, const CGD_Matrix& b);
    static double Dot(const CGD_Matrix& a, const CGD_Matrix& b);
    // Every element divided by the root of the sum of their squares; an all-zero matrix stays so.
    void Normalise();

    // Two values a copy carries along; nothing here reads them.
    float tag1 = 0;
    float tag2 = 0;

private:
    std::vector<float*> m_rows;
    std::unique_ptr<float[]> m_block;
    int m_rowCount = 0;
    int m_columnCount = 0;
};

// A vector of three.
CGD_Matrix Vector3(double x, double y, double z);

// Device colours (D3DCOLOR), one row of count entries.
class CGD_ColorTable {
public:
    CGD_ColorTable() = default;
    virtual ~CGD_ColorTable() = default;

    void Resize(int count) { m_colors.assign(static_cast<std::size_t>(count > 0 ? count : 0), 0); }
    int Count() const { return static_cast<int>(m_colors.size()); }
    D3DCOLOR& operator[](int i) { return m_colors[static_cast<std::size_t>(i)]; }
    D3DCOLOR operator[](int i) const { return m_colors[static_cast<std::size_t>(i)]; }

private:
    std::vector<D3DCOLOR> m_colors;
};

// The caller's grid: width row pointers of height values each, with the smallest and largest value.
class CGD_ValueGrid {
public:
    CGD_ValueGrid() = default;
    virtual ~CGD_ValueGrid() = default;
    CGD_ValueGrid(const CGD_ValueGrid&) = delete;
    CGD_ValueGrid& operator=(const CGD_ValueGrid&) = delete;

    // The rows stay the caller's. One pass finds minimum and maximum, both starting at the first
    // value: a value below the minimum replaces it, otherwise one above the maximum replaces that.
    void Attach(double** rows, int width, int height);

    double** Rows() const { return m_rows; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    double Minimum() const { return m_minimum; }
    double Maximum() const { return m_maximum; }
    double Value(int i, int j) const { return m_rows[i][j]; }

private:
    double** m_rows = nullptr;
    int m_width = 0;
    int m_height = 0;
    double m_minimum = 0;
    double m_maximum = 0;
};

} // namespace drawlet
