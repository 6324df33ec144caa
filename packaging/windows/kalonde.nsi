; The Windows installer: the game, its data files and its read-me into
; Program Files, a Start-menu entry, and an uninstaller that Windows' list of
; programs knows, with the game's size. Runs silently with /S, as does the
; uninstaller. Neither goes on while the game runs: each asks to close it
; first (silently, it ends with exit code 2). The last page offers to start
; the game.
;
; makensis -DVERSION=1.0.0 -DSTAGE=FOLDER -DICON=FILE -DOUTFILE=FILE kalonde.nsi
; FOLDER holds kalonde.exe, README.txt and resource\kal*.dat.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!include MUI2.nsh
!include FileFunc.nsh

!define PRODUCT "Kalonde"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kalonde"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "FileDescription" "${PRODUCT} installer"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "The Kalonde developers"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\kalonde.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Run ${PRODUCT}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; The game runs while one of its windows is open (the game's or its text
; screen's), or while its file cannot be opened for writing: then ask to
; close it; $R0 is 1 when the player cancels (or at once when silent), and
; the caller stops with exit code 2 before anything changes.
!macro GAME_RUNNING un
Function ${un}GameRunning
  StrCpy $R0 0
  retry:
  FindWindow $0 "KalondeWindow"
  IntCmp $0 0 0 running running
  FindWindow $0 "KalondeText"
  IntCmp $0 0 0 running running
  IfFileExists "$INSTDIR\kalonde.exe" 0 closed
  ClearErrors
  FileOpen $0 "$INSTDIR\kalonde.exe" a
  IfErrors 0 opened
  running:
  MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${PRODUCT} is running. Close the game, then choose Retry." \
    /SD IDCANCEL IDRETRY retry
  StrCpy $R0 1
  Goto closed
  opened:
  FileClose $0
  closed:
FunctionEnd
!macroend
!insertmacro GAME_RUNNING ""
!insertmacro GAME_RUNNING "un."

Function .onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
  Call un.GameRunning
  StrCmp $R0 1 0 +3
    SetErrorLevel 2
    Quit
FunctionEnd

Section "Kalonde"
  Call GameRunning
  StrCmp $R0 1 0 +3
    SetErrorLevel 2
    Quit
  SetOutPath "$INSTDIR\resource"
  File "${STAGE}/resource/kal1.dat"
  File "${STAGE}/resource/kal2.dat"
  File "${STAGE}/resource/kal3.dat"
  File "${STAGE}/resource/kal4.dat"
  File "${STAGE}/resource/kal5.dat"
  File "${STAGE}/resource/kal6.dat"
  File "${STAGE}/resource/kal8.dat"
  SetOutPath "$INSTDIR"
  File "${STAGE}/kalonde.exe"
  File "${STAGE}/README.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ; The shortcut starts the game in its folder (the output path), where it
  ; finds resource\ first.
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\kalonde.exe" "" "$INSTDIR\kalonde.exe" 0

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "The Kalonde developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kalonde.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Section "Uninstall"
  Call un.GameRunning
  StrCmp $R0 1 0 +3
    SetErrorLevel 2
    Quit
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$INSTDIR\resource\kal1.dat"
  Delete "$INSTDIR\resource\kal2.dat"
  Delete "$INSTDIR\resource\kal3.dat"
  Delete "$INSTDIR\resource\kal4.dat"
  Delete "$INSTDIR\resource\kal5.dat"
  Delete "$INSTDIR\resource\kal6.dat"
  Delete "$INSTDIR\resource\kal8.dat"
  RMDir "$INSTDIR\resource"
  Delete "$INSTDIR\kalonde.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
