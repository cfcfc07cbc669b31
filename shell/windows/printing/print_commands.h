#pragma once

// The printing commands of the main window's File menu: "Print..." (105)
// asks what to print, builds the document and prints it through the print
// dialog or shows it in the print preview; "Page layout..." (106) opens
// LAYOUT; "Setup printer..." (107) the platform's page setup. The printer
// object belongs to the main window and is made at its first use.

class QPrinter;

namespace shell {

class MainWindow;

// Runs command 105, 106 or 107 for the main window.
void RunPrintMenuCommand(MainWindow& window, int command);

// The main window's printer object.
QPrinter& PrinterOf(MainWindow& window);

}  // namespace shell
