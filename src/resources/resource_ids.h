// Ids of the program's resources, windows and commands, shared by the shell, the
// resource tables and the windows of other subsystems.
#pragma once

// Resources of the program's own module.
#define ID_MAINFRAME 150       // icon 150, accelerator table 150, the toolbar frame's id
#define IDD_TOOLBAR_HORZ 155   // toolbar dialog, horizontal
#define IDD_TOOLBAR_VERT 156   // toolbar dialog, vertical
#define IDD_PRODUCTINFO 390    // product information dialog
#define ID_HELPTABLE 100       // help table and its subtable
#define ID_POPUPMENU 152       // the window id of every popup menu built from code

// Controls of the toolbar dialogs.
#define IDC_DESCSTRIP 153
#define IDC_PRODUCT_NAME 391
#define IDC_PRODUCT_VERSION 392

// Commands of the main window (toolbar buttons 201 to 207 carry the same ids).
#define CMD_POPUPMENU 201
#define CMD_JUMPLIST 202
#define CMD_BOOKMARK 203
#define CMD_FOLDERLIST 204
#define CMD_FINDMENU 205
#define CMD_SHOWBROWSER 206
#define CMD_LOADURL 207
#define CMD_RECORD 208
#define CMD_HELPMENU 209
#define CMD_EXIT 210
#define CMD_SIGSITES 211
#define CMD_OPENSUBMENU 250
#define CMD_NICKNAMES 251
#define CMD_PAGEINFO 252
#define CMD_SEPARATOR 261
#define CMD_FLIP 270
#define CMD_HIDE 271
#define CMD_PROPERTIES 272
#define CMD_SWITCHBROWSER 279
#define CMD_AGENTS 280
#define CMD_MINEPAGE 283
#define CMD_HELPSUBMENU 290
#define CMD_HELP_BUTTONS 291
#define CMD_HELP_MAINMENU 292
#define CMD_HELP_LISTS 293
#define CMD_HELP_CONTENTS 295
#define CMD_PRODUCTINFO 296
#define CMD_HELP_SIGSITES 298
#define CMD_HELP_PAGEINFO 299
#define CMD_ARCHIVESUBMENU 300
#define CMD_OPENMONTH 301
#define CMD_SEARCHLOGS 302
#define CMD_CONVERTSUBMENU 460
#define CMD_CONVERT_QUICKLIST 461
#define CMD_CONVERT_KORVESSA 462
#define CMD_CONVERT_NAVIGATOR 463
#define CMD_ADVANCEDSUBMENU 466
#define CMD_EDITSOURCE 467
#define CMD_ADDBROWSERBOOKMARK 523

// Commands of the program's other windows: the list windows (jump list and log
// windows), the significant sites window and the page information window. A
// command that several windows have carries one id in all of them.
#define CMD_ESCAPE 158             // Esc: closes the window
#define CMD_FILESUBMENU 260
#define CMD_SAVEAS 269
#define CMD_OPENURL 273            // the selected record's address (or site) into the browser
#define CMD_BOOKMARKURL 274
#define CMD_FIND 275
#define CMD_DELETE 276
#define CMD_CACHEUP 277
#define CMD_COPYURL 281            // the selected record's address (or site) to the clipboard
#define CMD_NICKNAME 284
#define CMD_REFRESH 329
#define CMD_SORTSUBMENU 370
#define CMD_SORT_SUBMENU_FIRST 371 // 371 to 374: Number, Title, URL, Date
#define CMD_SORT_FIRST 375         // 375 to 382: the list windows' sort orders 0 to 7
#define CMD_SORT_LAST 382
#define CMD_VIEWSUBMENU 400
#define CMD_VIEW_FIRST 401         // 401, 402: the jump list's views 0 and 1
#define CMD_WINDOWSUBMENU 405
#define CMD_WINDOW_JUMPLIST 406
#define CMD_WINDOW_FOLDERLIST 407
#define CMD_WINDOW_TOOLBAR 408
#define CMD_SITESORTSUBMENU 470
#define CMD_SITESORT_SUBMENU_FIRST 471  // 471 to 473: Count, Site, Date
#define CMD_SITESORT_FIRST 474     // 474 to 479: the sites window's sort orders 0 to 5
#define CMD_SITESORT_LAST 479

// Help panels shown by number.
#define HELP_PANEL_EXTENDED 100
#define HELP_PANEL_BUTTONS 200
#define HELP_PANEL_MAINMENU 300
#define HELP_PANEL_LISTS 400
#define HELP_PANEL_PROPERTIES 900
#define HELP_PANEL_SIGSITES 2300
#define HELP_PANEL_PAGEINFO 2500
