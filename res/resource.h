// Identifiers of Kestrova's resources, controls and commands.
// Shared by the resource script, the Windows front end and the calculation core.
#pragma once

// Resources
#define IDI_MAIN 1
#define IDD_MAIN 101
#define IDD_ABOUT 102
#define IDR_MAINMENU 102
#define IDD_HELP 105

// Selections of the main window
#define IDC_UNIT 1003
#define IDC_BLADES 1012
#define IDC_CELLS 1032

// Entries, each with its history list
#define IDC_PITCH 1020
#define IDC_DIAMETER 1021
#define IDC_RPM 1022
#define IDC_THRUST 1023
#define IDC_SLIPSTREAM 1024

// Results
#define IDC_TORQUE 1011
#define IDC_OUTPUT_POWER 1017
#define IDC_REQUIRED_POWER 1018
#define IDC_CURRENT 1031

// Push buttons (the exit button is IDCANCEL)
#define IDC_CALCULATE 1006
#define IDC_CLEAR_ALL 1026

// Menu commands
#define ID_MENU_EXIT 40004
#define ID_MENU_ABOUT 40007
#define ID_MENU_HELP 40009
