// The pens every sheet shares, made once after the settings are loaded and kept until the program
// ends. Callers borrow them by index and never delete them.
#pragma once

class CGdiObject;

class CGD_ResourceManager {
public:
    static constexpr int kResourceCount = 8;
    static constexpr int kGridPen = 6;

    CGD_ResourceManager() = default;
    // Deletes every pen that exists.
    virtual ~CGD_ResourceManager();
    CGD_ResourceManager(const CGD_ResourceManager&) = delete;
    CGD_ResourceManager& operator=(const CGD_ResourceManager&) = delete;

    // Makes the eight pens; the grid pen takes the grid colour setting.
    static void CreateResources();
    // The object of that index (0 to 7), null for any other index or before CreateResources.
    static CGdiObject* GetResource(int index);
    // Index 6: the grid pen made again from the current grid colour; other indexes do nothing.
    static void RecreateResource(int index);
};
