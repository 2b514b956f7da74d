// Graphics calls of the system layer: device contexts, presentation spaces, colours,
// bitmaps, logical fonts, character boxes, transforms and bit-blt. Coordinates are
// PM's: origin at the lower left of the device, y upwards, one unit per pel.
#pragma once

#include "pmcolors.h"
#include "pmtypes.h"

// ---- Fixed-point numbers (16.16) -------------------------------------------------
typedef LONG FIXED;
typedef FIXED* PFIXED;
#define MAKEFIXED(intpart, fractpart) ((FIXED)((LONG)(intpart) * 65536L + (LONG)(fractpart)))
#define FIXEDINT(fx) ((SHORT)((fx) >> 16))
#define FIXEDFRAC(fx) ((USHORT)((fx) & 0xFFFF))

typedef struct _SIZEF {
  FIXED cx;
  FIXED cy;
} SIZEF, *PSIZEF;

// Transform matrix: a point (x, y) becomes
// (x * fxM11 + y * fxM21 + lM31, x * fxM12 + y * fxM22 + lM32).
typedef struct _MATRIXLF {
  FIXED fxM11;
  FIXED fxM12;
  LONG lM13;
  FIXED fxM21;
  FIXED fxM22;
  LONG lM23;
  LONG lM31;
  LONG lM32;
  LONG lM33;
} MATRIXLF, *PMATRIXLF;

typedef LHANDLE HMF;
typedef CHAR STR8[8];
typedef CHAR* PSTR8;

// ---- Return values ----------------------------------------------------------------
#define GPI_ERROR 0L
#define GPI_OK 1L
#define GPI_ALTERROR (-1L)
#define DEV_ERROR 0L
#define DEV_OK 1L
#define HBM_ERROR ((HBITMAP)0xFFFFFFFFu)

// ---- Device contexts --------------------------------------------------------------
#define OD_QUEUED 2L
#define OD_DIRECT 5L
#define OD_INFO 6L
#define OD_METAFILE 7L
#define OD_MEMORY 8L

typedef PSZ* PDEVOPENDATA;
typedef struct _DEVOPENSTRUC {
  PSZ pszLogAddress;
  PSZ pszDriverName;
  PVOID pdriv;
  PSZ pszDataType;
  PSZ pszComment;
  PSZ pszQueueProcName;
  PSZ pszQueueProcParams;
  PSZ pszSpoolerParams;
  PSZ pszNetworkParams;
} DEVOPENSTRUC, *PDEVOPENSTRUC;

// DevQueryCaps indexes.
#define CAPS_FAMILY 0L
#define CAPS_IO_CAPS 1L
#define CAPS_TECHNOLOGY 2L
#define CAPS_DRIVER_VERSION 3L
#define CAPS_HEIGHT 4L
#define CAPS_WIDTH 5L
#define CAPS_HEIGHT_IN_CHARS 6L
#define CAPS_WIDTH_IN_CHARS 7L
#define CAPS_VERTICAL_RESOLUTION 8L
#define CAPS_HORIZONTAL_RESOLUTION 9L
#define CAPS_CHAR_HEIGHT 10L
#define CAPS_CHAR_WIDTH 11L
#define CAPS_SMALL_CHAR_HEIGHT 12L
#define CAPS_SMALL_CHAR_WIDTH 13L
#define CAPS_COLORS 14L
#define CAPS_COLOR_PLANES 15L
#define CAPS_COLOR_BITCOUNT 16L
#define CAPS_COLOR_TABLE_SUPPORT 17L
#define CAPS_MOUSE_BUTTONS 18L
#define CAPS_HORIZONTAL_FONT_RES 19L
#define CAPS_VERTICAL_FONT_RES 20L
#define CAPS_BITMAP_FORMATS 21L
#define CAPS_RASTER_CAPS 22L
#define CAPS_PHYS_COLORS 23L
#define CAPS_COUNT 24L

#define CAPS_TECH_RASTER_DISPLAY 2L
#define CAPS_COLTABL_RGB_8 1L
#define CAPS_RASTER_BITBLT 1L

HDC DevOpenDC(HAB hab, LONG lType, PCSZ pszToken, LONG lCount, PDEVOPENDATA pdopData, HDC hdcComp);
HMF DevCloseDC(HDC hdc);
BOOL DevQueryCaps(HDC hdc, LONG lStart, LONG lCount, PLONG alArray);
// The device context of a window; the same one for every call on the same window.
HDC WinOpenWindowDC(HWND hwnd);

// ---- Presentation spaces ----------------------------------------------------------
#define PU_ARBITRARY 0x0004uL
#define PU_PELS 0x0008uL
#define PU_LOMETRIC 0x000CuL
#define PU_HIMETRIC 0x0010uL
#define GPIF_DEFAULT 0x0000uL
#define GPIF_SHORT 0x0100uL
#define GPIF_LONG 0x0200uL
#define GPIT_NORMAL 0x0000uL
#define GPIT_MICRO 0x1000uL
#define GPIA_NOASSOC 0x0000uL
#define GPIA_ASSOC 0x4000uL

#define GRES_ATTRS 0x0001uL
#define GRES_SEGMENTS 0x0002uL
#define GRES_ALL 0x0004uL

HPS GpiCreatePS(HAB hab, HDC hdc, PSIZEL psizlSize, ULONG flOptions);
BOOL GpiDestroyPS(HPS hps);
BOOL GpiResetPS(HPS hps, ULONG flOptions);
// Clears the whole device of the PS to the reset background colour (white).
BOOL GpiErase(HPS hps);

// ---- Colours ------------------------------------------------------------------------
// Colour indexes: pmcolors.h.
#define CLR_NOINDEX (-254L)

#define LCOL_RESET 0x0001uL
#define LCOL_REALIZABLE 0x0002uL
#define LCOL_PURECOLOR 0x0004uL
#define LCOLF_DEFAULT 0L
#define LCOLF_INDRGB 1L
#define LCOLF_CONSECRGB 2L
#define LCOLF_RGB 3L

// LCOLF_RGB: colours are given as RGB values 0xRRGGBB from then on (CLR_WHITE,
// CLR_BLACK and CLR_DEFAULT keep their meaning). LCOLF_DEFAULT with LCOL_RESET goes
// back to the default colour indexes.
BOOL GpiCreateLogColorTable(HPS hps, ULONG flOptions, LONG lFormat, LONG lStart, LONG lCount, PLONG alTable);
BOOL GpiSetColor(HPS hps, LONG lColor);
// The colour of the pel at a point: an RGB value in RGB mode, else the colour index
// (CLR_NOINDEX when no index has exactly that colour); GPI_ALTERROR on error.
LONG GpiQueryPel(HPS hps, PPOINTL pptlPoint);

// ---- Bitmaps ----------------------------------------------------------------------
// The short header (12 bytes) and the long one; GpiCreateBitmap tells them apart by
// cbFix.
typedef struct _BITMAPINFOHEADER {
  ULONG cbFix;
  USHORT cx;
  USHORT cy;
  USHORT cPlanes;
  USHORT cBitCount;
} BITMAPINFOHEADER, *PBITMAPINFOHEADER;

typedef struct _BITMAPINFOHEADER2 {
  ULONG cbFix;
  ULONG cx;
  ULONG cy;
  USHORT cPlanes;
  USHORT cBitCount;
  ULONG ulCompression;
  ULONG cbImage;
  ULONG cxResolution;
  ULONG cyResolution;
  ULONG cclrUsed;
  ULONG cclrImportant;
  USHORT usUnits;
  USHORT usReserved;
  USHORT usRecording;
  USHORT usRendering;
  ULONG cSize1;
  ULONG cSize2;
  ULONG ulColorEncoding;
  ULONG ulIdentifier;
} BITMAPINFOHEADER2, *PBITMAPINFOHEADER2;

typedef PVOID PBITMAPINFO2;

#define CBM_INIT 0x0004uL

#define ROP_SRCCOPY 0x00CCL
#define ROP_SRCPAINT 0x00EEL
#define ROP_SRCAND 0x0088L
#define ROP_SRCINVERT 0x0066L
#define ROP_NOTSRCCOPY 0x0033L
#define ROP_DSTINVERT 0x0055L
#define ROP_ZERO 0x0000L
#define ROP_ONE 0x00FFL

#define BBO_OR 0uL
#define BBO_AND 1uL
#define BBO_IGNORE 2uL

// A bitmap of cx by cy pels (1 plane; 1, 4, 8, 16, 24 or 32 bits per pel are taken,
// every bitmap is kept as 24-bit colour). Initial bits (CBM_INIT) are not supported.
HBITMAP GpiCreateBitmap(HPS hps, PBITMAPINFOHEADER2 pbmpNew, ULONG flOptions, PBYTE pbInitData,
                        PBITMAPINFO2 pbmiInfoTable);
// Selects a bitmap into a PS on a memory DC (0 detaches); returns the bitmap that
// was selected before (0 for none), or HBM_ERROR.
HBITMAP GpiSetBitmap(HPS hps, HBITMAP hbm);
BOOL GpiDeleteBitmap(HBITMAP hbm);
// Points: target lower left and upper right (world coordinates of the target),
// source lower left, and with four points the source upper right (stretching when
// the sizes differ). Upper right corners are exclusive.
LONG GpiBitBlt(HPS hpsTarget, HPS hpsSource, LONG lCount, PPOINTL aptlPoints, LONG lRop, ULONG flOptions);

// ---- Fonts and text ----------------------------------------------------------------
#define FACESIZE 32

typedef struct _FATTRS {
  USHORT usRecordLength;
  USHORT fsSelection;
  LONG lMatch;
  CHAR szFacename[FACESIZE];
  USHORT idRegistry;
  USHORT usCodePage;
  LONG lMaxBaselineExt;
  LONG lAveCharWidth;
  USHORT fsType;
  USHORT fsFontUse;
} FATTRS, *PFATTRS;

#define FATTR_SEL_ITALIC 0x0001u
#define FATTR_SEL_UNDERSCORE 0x0002u
#define FATTR_SEL_OUTLINE 0x0008u
#define FATTR_SEL_STRIKEOUT 0x0010u
#define FATTR_SEL_BOLD 0x0020u

#define FATTR_TYPE_KERNING 0x0004u
#define FATTR_TYPE_MBCS 0x0008u
#define FATTR_TYPE_DBCS 0x0010u
#define FATTR_TYPE_ANTIALIASED 0x0020u

#define FATTR_FONTUSE_NOMIX 0x0002u
#define FATTR_FONTUSE_OUTLINE 0x0004u
#define FATTR_FONTUSE_TRANSFORMABLE 0x0008u

#define LCID_DEFAULT 0L
#define FONT_DEFAULT 1L
#define FONT_MATCH 2L

// Face names map onto installed fonts: "Helv", "Helvetica" and "System Proportional"
// onto a sans serif, "Tms Rmn" and "Times New Roman" onto a serif, "Courier" and
// "System Monospaced" onto a monospaced font; "Bold" and "Italic" in the name (or in
// fsSelection) give those styles. Other names give FONT_DEFAULT (the default font).
LONG GpiCreateLogFont(HPS hps, PSTR8 pName, LONG lLcid, PFATTRS pfat);
BOOL GpiSetCharSet(HPS hps, LONG llcid);
BOOL GpiDeleteSetId(HPS hps, LONG lLcid);
// The size of the characters in world coordinates: cy is the em height, cx the width
// of the em square.
BOOL GpiSetCharBox(HPS hps, PSIZEF psizfxBox);
// Draws text with its baseline starting at the point, in the current colour, and
// leaves the current position at the end of the text.
LONG GpiCharStringAt(HPS hps, PPOINTL pptlPoint, LONG lCount, PCH pchString);

#define TXTBOX_TOPLEFT 0L
#define TXTBOX_BOTTOMLEFT 1L
#define TXTBOX_TOPRIGHT 2L
#define TXTBOX_BOTTOMRIGHT 3L
#define TXTBOX_CONCAT 4L
#define TXTBOX_COUNT 5L
// The box the text would take if drawn at (0, 0) with the current font and character
// box: its corners reach from the font's descender below the baseline to its
// ascender above it and over the text's advance; the concatenation point is where
// the next text would start. Fills lCount2 points (at most TXTBOX_COUNT).
BOOL GpiQueryTextBox(HPS hps, LONG lCount1, PCH pchString, LONG lCount2, PPOINTL aptlPoints);

// ---- Transforms --------------------------------------------------------------------
#define TRANSFORM_REPLACE 0L
#define TRANSFORM_ADD 1L
#define TRANSFORM_PREEMPT 2L

BOOL GpiQueryViewingTransformMatrix(HPS hps, LONG lCount, PMATRIXLF pmatlfArray);
BOOL GpiSetModelTransformMatrix(HPS hps, LONG lCount, PMATRIXLF pmatlfArray, LONG lOptions);
// Rotates the matrix by fxAngle degrees (counter-clockwise) about the point:
// TRANSFORM_REPLACE makes it that rotation, TRANSFORM_ADD applies the rotation after
// the matrix, TRANSFORM_PREEMPT before it.
BOOL GpiRotate(HPS hps, PMATRIXLF pmatlfArray, LONG lOptions, FIXED fxAngle, PPOINTL pptlCenter);

// ---- Layer extras ------------------------------------------------------------------
// Writes the pels of a bitmap to a PNG file (for pictures of what the program drew).
BOOL PmGpiSaveBitmap(HBITMAP hbm, PCSZ pszPngPath);
