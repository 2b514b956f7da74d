// Registers the program's own resources with the layer: the toolbar dialogs 155 and
// 156, the product information dialog 390, accelerator table 150 and the icons 150
// and 201 to 207. Called once before the main window is created.
#pragma once

void RegisterProgramResources();
