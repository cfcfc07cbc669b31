/* Records the test metafiles through the GDI of Windows (here Wine's) and
 * plays each one back the way the setup program's background window does
 * (anisotropic mapping over a 320 x 200 client area, on dark blue), saving
 * that picture as the reference for the player's test.
 *
 * Built with mingw-w64 and run under wine by make_metafiles.sh; the .WMF
 * and .BMP files it writes are kept in the repository. */
#include <windows.h>
#include <stdio.h>
#include <string.h>

static HFONT makeFont(int height, const char* face)
{
    LOGFONTA font;
    memset(&font, 0, sizeof font);
    font.lfHeight = height;
    font.lfWeight = FW_BOLD;
    strcpy(font.lfFaceName, face);
    return CreateFontIndirectA(&font);
}

/* Shapes of all main kinds over a light grey ground, in a window of
 * 1000 x 1000 units; a 2 x 2 bitmap stretched over a square. */
static void drawShapes(HDC dc)
{
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowOrgEx(dc, 0, 0, NULL);
    SetWindowExtEx(dc, 1000, 1000, NULL);

    HPEN nullPen = GetStockObject(NULL_PEN);
    HBRUSH grey = CreateSolidBrush(RGB(192, 192, 192));
    SelectObject(dc, nullPen);
    SelectObject(dc, grey);
    Rectangle(dc, 0, 0, 1001, 1001);

    HPEN black = CreatePen(PS_SOLID, 5, RGB(0, 0, 0));
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    SelectObject(dc, black);
    SelectObject(dc, red);
    Rectangle(dc, 100, 100, 400, 400);

    HBRUSH green = CreateSolidBrush(RGB(0, 160, 0));
    SelectObject(dc, nullPen);
    SelectObject(dc, green);
    Ellipse(dc, 550, 100, 900, 400);

    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    SelectObject(dc, blue);
    POINT triangle[3] = {{100, 900}, {400, 900}, {250, 550}};
    Polygon(dc, triangle, 3);

    HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
    SelectObject(dc, yellow);
    RoundRect(dc, 550, 550, 900, 700, 60, 60);

    HPEN thick = CreatePen(PS_SOLID, 30, RGB(128, 0, 128));
    SelectObject(dc, thick);
    MoveToEx(dc, 550, 800, NULL);
    LineTo(dc, 900, 800);

    /* A bitmap of four colours with a colour table, as the pictures of
     * the time were stored, stretched over 440..540 both ways. */
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[16];
        BYTE pixels[8];
    } dib;
    memset(&dib, 0, sizeof dib);
    dib.header.biSize = sizeof dib.header;
    dib.header.biWidth = 2;
    dib.header.biHeight = 2;
    dib.header.biPlanes = 1;
    dib.header.biBitCount = 4;
    dib.header.biCompression = BI_RGB;
    dib.header.biSizeImage = sizeof dib.pixels;
    dib.header.biClrUsed = 4;
    RGBQUAD orange = {0x00, 0x80, 0xFF, 0}, none = {0, 0, 0, 0}, cyan = {0xFF, 0xFF, 0x00, 0},
            white = {0xFF, 0xFF, 0xFF, 0};
    dib.colours[0] = orange;
    dib.colours[1] = none;
    dib.colours[2] = cyan;
    dib.colours[3] = white;
    /* Rows of 4 bytes, bottom row first; two pixels a byte, high nibble first. */
    dib.pixels[0] = 0x01; /* bottom: orange, black */
    dib.pixels[4] = 0x23; /* top: cyan, white */
    StretchDIBits(dc, 440, 440, 100, 100, 0, 0, 2, 2, dib.pixels, (BITMAPINFO*)&dib, DIB_RGB_COLORS, SRCCOPY);

    HFONT font = makeFont(80, "Arial");
    SelectObject(dc, font);
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkMode(dc, TRANSPARENT);
    TextOutA(dc, 560, 900, "Setup", 5);

    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(black);
    DeleteObject(thick);
    DeleteObject(grey);
    DeleteObject(red);
    DeleteObject(green);
    DeleteObject(blue);
    DeleteObject(yellow);
    DeleteObject(font);
}

/* The picture a placeable file carries: its window starts at -500, -500
 * and is wider than high; a polypolygon with a hole, a polyline, a pie. */
static void drawPlaceable(HDC dc)
{
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowOrgEx(dc, -500, -500, NULL);
    SetWindowExtEx(dc, 1000, 500, NULL);

    SelectObject(dc, GetStockObject(NULL_PEN));
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    SelectObject(dc, white);
    Rectangle(dc, -500, -500, 501, 1);

    HBRUSH cyan = CreateSolidBrush(RGB(0, 255, 255));
    SelectObject(dc, cyan);
    Ellipse(dc, -450, -450, -50, -50);

    HBRUSH darkRed = CreateSolidBrush(RGB(128, 0, 0));
    SelectObject(dc, darkRed);
    SetPolyFillMode(dc, ALTERNATE);
    POINT squares[8] = {{50, -450}, {450, -450}, {450, -50}, {50, -50},
                        {150, -350}, {350, -350}, {350, -150}, {150, -150}};
    INT counts[2] = {4, 4};
    PolyPolygon(dc, squares, counts, 2);

    HPEN orange = CreatePen(PS_SOLID, 20, RGB(255, 128, 0));
    SelectObject(dc, orange);
    POINT zigzag[4] = {{-450, -20}, {-300, -150}, {-150, -20}, {0, -150}};
    Polyline(dc, zigzag, 4);

    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(white);
    DeleteObject(cyan);
    DeleteObject(darkRed);
    DeleteObject(orange);
}

/* A setup screen's usual ground: bands from bright blue to black in a
 * small window (100 x 64 units), and a title. */
static void drawBands(HDC dc)
{
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowOrgEx(dc, 0, 0, NULL);
    SetWindowExtEx(dc, 100, 64, NULL);
    SelectObject(dc, GetStockObject(NULL_PEN));
    for (int i = 0; i < 32; ++i) {
        HBRUSH band = CreateSolidBrush(RGB(0, 0, 255 - i * 8));
        HGDIOBJ old = SelectObject(dc, band);
        Rectangle(dc, 0, i * 2, 101, i * 2 + 3);
        SelectObject(dc, old);
        DeleteObject(band);
    }
    HFONT font = makeFont(8, "Times New Roman");
    SelectObject(dc, font);
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkMode(dc, TRANSPARENT);
    TextOutA(dc, 5, 3, "Quillset", 8);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

static int writeFile(const char* name, const void* head, DWORD headSize, const void* bytes, DWORD size)
{
    FILE* file = fopen(name, "wb");
    if (!file)
        return 0;
    int ok = (!headSize || fwrite(head, 1, headSize, file) == headSize) && fwrite(bytes, 1, size, file) == size;
    return fclose(file) == 0 && ok;
}

/* The Aldus placeable header: key, handle, bounding box, units per inch,
 * reserved, checksum (XOR of the ten words before it). */
static void placeableHeader(WORD header[11], short left, short top, short right, short bottom, WORD inch)
{
    header[0] = 0xCDD7;
    header[1] = 0x9AC6;
    header[2] = 0;
    header[3] = (WORD)left;
    header[4] = (WORD)top;
    header[5] = (WORD)right;
    header[6] = (WORD)bottom;
    header[7] = inch;
    header[8] = 0;
    header[9] = 0;
    WORD sum = 0;
    for (int i = 0; i < 10; ++i)
        sum ^= header[i];
    header[10] = sum;
}

/* Plays the metafile as the background window does and saves the picture. */
static int playToBitmap(HMETAFILE metafile, const char* name)
{
    const int width = 320, height = 200;
    BITMAPINFO info;
    memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = NULL;
    HDC screen = GetDC(NULL);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(NULL, screen);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all = {0, 0, width, height};
    HBRUSH darkBlue = CreateSolidBrush(RGB(0, 0, 128));
    FillRect(dc, &all, darkBlue);
    DeleteObject(darkBlue);

    int saved = SaveDC(dc);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetViewportExtEx(dc, width, height, NULL);
    SetViewportOrgEx(dc, 0, 0, NULL);
    PlayMetaFile(dc, metafile);
    RestoreDC(dc, saved);
    GdiFlush();

    DWORD rowBytes = ((width * 3 + 3) / 4) * 4;
    DWORD imageBytes = rowBytes * height;
    BITMAPFILEHEADER file;
    memset(&file, 0, sizeof file);
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info.bmiHeader;
    file.bfSize = file.bfOffBits + imageBytes;
    unsigned char head[sizeof file + sizeof info.bmiHeader];
    memcpy(head, &file, sizeof file);
    memcpy(head + sizeof file, &info.bmiHeader, sizeof info.bmiHeader);
    int ok = writeFile(name, head, sizeof head, bits, imageBytes);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return ok;
}

static int record(const char* wmfName, const char* bmpName, void (*draw)(HDC), const WORD* header)
{
    HDC dc = CreateMetaFileA(NULL);
    draw(dc);
    HMETAFILE metafile = CloseMetaFile(dc);
    UINT size = GetMetaFileBitsEx(metafile, 0, NULL);
    static BYTE bits[1 << 20];
    if (!size || size > sizeof bits || GetMetaFileBitsEx(metafile, size, bits) != size)
        return 0;
    int ok = writeFile(wmfName, header, header ? 22 : 0, bits, size) && playToBitmap(metafile, bmpName);
    DeleteMetaFile(metafile);
    printf("%s: %u bytes of records%s\n", wmfName, size, header ? " after a placeable header" : "");
    return ok;
}

int main(void)
{
    WORD header[11];
    placeableHeader(header, -500, -500, 500, 0, 1000);
    int ok = record("SHAPES.WMF", "SHAPES.BMP", drawShapes, NULL)
             && record("PLACED.WMF", "PLACED.BMP", drawPlaceable, header)
             && record("BANDS.WMF", "BANDS.BMP", drawBands, NULL);
    return ok ? 0 : 1;
}
