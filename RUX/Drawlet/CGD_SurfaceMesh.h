// One value grid drawn through execute buffers: a lit or colour-mapped surface, a wire mesh or a
// point cloud, with optional mesh lines. A mesh lives for one DrawObject call; grids larger than a
// buffer may hold are drawn in square tiles that share their border rows.
#pragma once

#include "RUX/Drawlet/CGD_Matrix.h"
#include "RUX/Drawlet/CGD_RenderObject.h"

#include <vector>

namespace drawlet {

class CGD_SurfaceMesh final : public CGD_RenderObject {
public:
    CGD_SurfaceMesh() = default;

    // Binds to the device and attaches the caller's rows (width pointers of height values); the tile
    // side comes from the description's vertex limit (30 without one).
    void Create(IDirect3DDevice* device, const D3DDEVICEDESC* description, double** matrix, int width, int height);
    // Lays the grid out on a square (both scales the larger side) or not.
    void SetSquare(bool square);
    // The mesh lines are black whatever colour is given.
    void SetMeshLines(bool on, int xDensity, int yDensity, D3DCOLOR color);
    void SetMaterialHandle(D3DMATERIALHANDLE handle);
    void SetTexture(D3DTEXTUREHANDLE handle, double scale);
    // Also puts the local frame's origin at the grid's first point.
    void SetMatrices(const MatrixHandles& handles) override;
    // COLORREFs spread over the grid's own value range, or over minimum..maximum.
    void SetColorTable(const ULONG* colors, ULONG count);
    void SetColorTableRange(const ULONG* colors, ULONG count, double minimum, double maximum);
    void SetRenderModes(DWORD fill, DWORD shade);
    HRESULT Render(IDirect3DViewport* viewport) override;

    const CGD_ValueGrid& Grid() const { return m_grid; }
    int TileSide() const { return m_tileSide; }
    double HeightSpan() const { return m_heightSpan; }
    // Local coordinates of grid point (i, j): x along the first index, the value up, z along the second.
    D3DVECTOR Local(int i, int j) const;

private:
    void Layout();
    bool Lit() const { return m_texture || m_material; }
    void ComputeNormals();
    void RenderTile(CGD_RenderObject& writer, int first0, int last0, int first1, int last1,
                    IDirect3DViewport* viewport);
    void AddGridVertex(CGD_RenderObject& writer, int i, int j) const;
    void RenderMeshLine(CGD_RenderObject& writer, const std::vector<D3DVECTOR>& points, IDirect3DViewport* viewport);

    const D3DDEVICEDESC* m_description = nullptr;
    int m_tileSide = 0;
    bool m_square = false;
    double m_scaleX = 1;
    double m_scaleY = 1;
    double m_heightSpan = 1;
    double m_heightBase = 1;
    D3DTEXTUREHANDLE m_texture = 0;
    double m_textureScale = 1;
    DWORD m_fillMode = D3DFILL_SOLID;
    DWORD m_shadeMode = D3DSHADE_GOURAUD;
    D3DMATERIALHANDLE m_material = 0;
    DWORD m_ambient = 0xFFFFFFFF;
    bool m_blending = false;
    DWORD m_sourceBlend = 0;
    DWORD m_destinationBlend = 0;
    bool m_meshLines = false;
    int m_meshXDensity = 0;
    int m_meshYDensity = 0;
    D3DCOLOR m_meshLineColor = 0;
    bool m_specular = false;
    bool m_dither = true;
    double m_colorMin = 0;
    double m_colorMax = 1;
    CGD_ColorTable m_colorTable;
    CGD_ValueGrid m_grid;
    double m_offset[3] = {0, 0, 0};
    // Per grid point, live only while Render runs: tiles read their neighbours' border normals here.
    std::vector<D3DVECTOR> m_normals;
};

} // namespace drawlet
