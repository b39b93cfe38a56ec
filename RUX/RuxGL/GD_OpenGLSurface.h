// A colour map on OpenGL: a matrix of values turned into colours through a palette, kept in the 2D
// context as 256 x 256 textures and drawn by one display list over the surface's data rectangle.
#pragma once

#include "RUX/common/ServerObject.h"

#include <cstddef>
#include <vector>

namespace ruxgl {

class GD_OpenGLSurface : public rux::ServerObject<IVellDrawSurface> {
public:
    static constexpr ULONG kTileSize = 256;

    // allocate stands in for the allocation of the image's texels, so tests can make it fail.
    using Allocator = void* (*)(std::size_t bytes);
    explicit GD_OpenGLSurface(vell::ServerModule& module, Allocator allocate = nullptr);

    // Builds the image and hands the surface to the engine. E_FAIL without an engine and
    // E_OUTOFMEMORY when the image cannot be allocated, both with nothing built.
    HRESULT CreateSurface(IVellDrawEngine* engine, double* matrix, tagDoubleRect rectDataRange, double minimum,
                          double maximum, ULONG height, ULONG width, IVellDrawPalette* palette,
                          IVellDrawViewport* viewport, IUnknown* pUnk, LONG interpolation) override;
    HRESULT SetSurfacePalette(IVellDrawPalette* palette) override;
    HRESULT DestroySurface() override;
    HRESULT SetViewport(IVellDrawViewport* viewport) override;
    HRESULT GetViewport(IVellDrawViewport** viewport) override;
    HRESULT DrawSurface(IVellDrawViewport** viewport, IUnknown** pUnk) override;
    HRESULT GetXYZdims(ULONG* px, ULONG* py, ULONG* pz) override;
    HRESULT HardCoreSetSurfacePixel(double x, double y, ULONG color, ULONG* oldcolor) override;
    HRESULT HardCoreSetSurfacePixel2(tagVertex* newVal, ULONG drawtosurface) override;

    // One tile of the image: which columns and rows (counted from the top) it holds, and the quad
    // it is drawn on in data coordinates.
    struct Tile {
        ULONG firstColumn, columns, firstRow, rows;
        double left, right, top, bottom;
        double smax, tmax;
    };
    // Tiles column of tiles by column of tiles; empty for a matrix of a single row or column, whose
    // cells have no size.
    static std::vector<Tile> LayOutTiles(ULONG width, ULONG height, const tagDoubleRect& dataRect);

    const std::vector<unsigned int>& TextureNames() const { return m_textures; }
    unsigned int DisplayList() const { return m_displayList; }

protected:
    ~GD_OpenGLSurface() override;

private:
    void FreeImage();

    Allocator m_allocate;
    ULONG m_width = 0;
    ULONG m_height = 0;
    vell::ComPtr<IVellDrawEngine> m_engine;
    vell::ComPtr<IVellDrawPalette> m_palette;
    vell::ComPtr<IVellDrawViewport> m_viewport;
    unsigned int m_displayList = 0;
    double m_minimum = 0.0;
    double m_maximum = 1.0;
    std::vector<unsigned int> m_textures;
};

} // namespace ruxgl
