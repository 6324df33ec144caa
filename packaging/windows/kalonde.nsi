; The Windows installer: the game, its data files and its read-me into
; Program Files, a Start-menu entry, and an uninstaller that Windows' list of
; programs knows. Runs silently with /S, as does the uninstaller.
;
; makensis -DVERSION=1.0.0 -DSTAGE=FOLDER -DICON=FILE -DOUTFILE=FILE kalonde.nsi
; FOLDER holds kalonde.exe, README.txt and resource\kal*.dat.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!define PRODUCT "Kalonde"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kalonde"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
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

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Section "Kalonde"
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
  ; The game reads resource\ from its working folder: the shortcut starts it
  ; in the installation folder (the output path).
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
SectionEnd

Section "Uninstall"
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
