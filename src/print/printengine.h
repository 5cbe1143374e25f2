#pragma once

#include "print/printsurface.h"

#include <QImage>
#include <QString>
#include <QStringList>

// The millimetre print engine: the one layer that draws on paper or on a page
// picture. It keeps one current surface per process (a new PrnInit replaces
// it) and places text, lines, boxes and pictures at absolute positions in the
// surface's scale unit. Positions are given Y first, then X, except in
// PrintTextColor and PrintLineStyled. Nothing here starts or ends a printer
// document: after drawing on the printer the caller calls PrinterEndDoc().

struct PrnState
{
    PrintSurface *PrnTarget = nullptr;
    bool PrnToPrinter = false;   // bold text and full pen widths
    double PrnOffsetX = 0;       // added to X by the offset-aware primitives
    double PrnOffsetY = 0;
    bool PrnLineMode = false;    // Y in lines of 1/6, X in columns of 1/15 scale unit
    QString PrnSavedPrinter;     // printer to restore after a job on a named one
};
const PrnState &PrnCurrentState();

// Chooses the surface and resets its drawing defaults ("굴림체" 9 pt, black,
// regular, transparent). target null means the current printer: printerName
// (when not empty) is selected for this job and copies above 1 are applied.
// On a printer (also one given as target) whose device name contains "PDF" or
// "FAX" an empty line is printed at once (two when it contains both), which
// opens the document on such drivers. A page picture gets neither.
void PrnInit(PrintSurface *target, const QString &printerName = QString(), double offsetX = 0, double offsetY = 0,
             int copies = 1, int scaleMode = ScaleModes::Millimeter, bool lineMode = false);

// Moves the print position; a coordinate equal to 0 is left unchanged.
void SetPrintPos(double y, double x);
// Width / height of text on the surface; 0 for an empty text.
float PrnTextWidth(const QString &text);
float PrnTextHeight(const QString &text);
// boldMode 0 regular, 1 bold, anything else leaves bold as it is.
void SetPrintFont(int size, int boldMode);

// One text. fontSize 0 keeps the size; align 0 left, 1 centre between x and
// x2, 2 right-aligned to x2; wrapBytes splits the text into lines of at most
// that many CP949 bytes (two lines at most are printed, around y); spacing
// places the characters one by one that far apart. Bold is drawn only on the
// printer.
void PrintText_abs(double y, double x, const QString &text, int fontSize = 0, bool bold = false, int align = 0,
                   double x2 = 0, int wrapBytes = 0, double spacing = 0);
// A line, or the unfilled box with these corners, width in device pixels
// (halved on a page picture, at least 1).
void PrintLine_abs(double y1, double x1, double y2, double x2, int width = 1, long color = 0, bool isBox = false);
// The picture with its top-left corner at X = col / 15, Y = row / 6 (plus the
// offsets), scaled to width x height scale units.
void PrintPicture_abs(const QImage &picture, double row, double col, float width, float height);
// Text split by byte width, set as one line at y + 0.2 or two lines at
// y - 0.3 and y + 0.7.
void PrintText2Line(const QString &text, int wrapBytes, double y, double x);
// Text in a colour at exactly (x, y): no offset, no line mode. size 0 or less
// keeps the size; bold only on the printer.
void PrintTextColor(double x, double y, const QString &text, long color, int size, bool bold);
// A line (lineOnly) or unfilled box with a pen style, coordinates unchanged.
void PrintLineStyled(double x1, double y1, double x2, double y2, int width, long color, bool lineOnly,
                     int drawStyle);

// ---- printers ------------------------------------------------------------

// The device names of the installed printers, in the system's order.
QStringList InstalledPrinters();
// The printer the engine prints on: the one selected last in this process,
// at first the system's default printer. Selecting one never changes the
// system's default.
QString CurrentPrinterName();
// Makes the first installed printer of exactly that name current; false (and
// the current printer kept) when there is none.
bool SelectPrinterByName(const QString &name);
// After a job on a printer chosen by name: selects the previous printer again.
void PrnRestorePrinter();
// The current printer as a surface (one per job).
PrinterSurface &CurrentPrinter();
// Ends the current printer's document and hands it to the printer. Failed
// when the printer could not take it, its text saying why.
Result PrinterEndDoc();
// Drops the current printer's document unprinted.
void PrinterAbortDoc();
