; The installer for 64-bit Windows 10 and 11, made by tools/windows with Debian's makensis:
;   makensis -DVERSION=0.1.0 -DSTAGE=folder -DFILES=files.nsh -DICON=ardelvane.ico
;            -DINSTALLED_KB=size -DOUTFILE=setup.exe ardelvane.nsi
; STAGE holds the program as it runs from a folder; FILES names its files, one `File` and one
; `Delete` line each (the uninstaller removes what was installed and nothing else, so that a
; folder given with /D= that held other files keeps them).
; Per user: no administrator is needed, the program goes to %LOCALAPPDATA%\Programs\Ardelvane,
; its Start menu entry and its entry in Windows' list of installed programs are the user's own.
; Silent: setup.exe /S [/D=C:\folder], uninstall.exe /S.

Unicode true
; The 64-bit stub: the program needs a 64-bit Windows in any case, and wine64 alone runs no
; 32-bit stub.
Target amd64-unicode
SetCompressor /SOLID lzma
; One dictionary over the whole payload: ardelvane.com is ardelvane.exe but for its subsystem.
SetCompressorDictSize 64
RequestExecutionLevel user
ManifestDPIAware true

!define NAME "Ardelvane"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Ardelvane"
; Where the program keeps its choices (QSettings("ardelvane", "ardelvane")).
!define SETTINGS_KEY "Software\ardelvane"

Name "${NAME} ${VERSION}"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$LOCALAPPDATA\Programs\${NAME}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${NAME}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "${NAME} ${VERSION} setup"
VIAddVersionKey /LANG=1033 "CompanyName" "Ardelvane developers"
VIAddVersionKey /LANG=1033 "LegalCopyright" "2026 Ardelvane developers, GPL-3.0-or-later"

!include "MUI2.nsh"
!include "x64.nsh"
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\ardelvane.exe"
!insertmacro MUI_PAGE_LICENSE "${STAGE}/LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "SimpChinese"

Function .onInit
    SetShellVarContext current
    ${IfNot} ${RunningX64}
        MessageBox MB_ICONSTOP|MB_OK "${NAME} needs a 64-bit Windows." /SD IDOK
        Abort
    ${EndIf}
FunctionEnd

Section "Install"
    SetOutPath "$INSTDIR"
    !define INSTALL
    !include "${FILES}"
    !undef INSTALL
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortCut "$SMPROGRAMS\${NAME}.lnk" "$INSTDIR\ardelvane.exe" "" "$INSTDIR\ardelvane.exe" 0
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${NAME}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\ardelvane.exe,0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Ardelvane developers"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${INSTALLED_KB}
SectionEnd

Function un.onInit
    SetShellVarContext current
FunctionEnd

Section "Uninstall"
    !include "${FILES}"
    Delete "$INSTDIR\uninstall.exe"
    ; Folders of the payload, deepest first, and the install folder: each only once empty.
    !define DIRECTORIES
    !include "${FILES}"
    !undef DIRECTORIES
    RMDir "$INSTDIR"
    Delete "$SMPROGRAMS\${NAME}.lnk"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    ; The kept choices: the port, the speed, the window's place.
    DeleteRegKey HKCU "${SETTINGS_KEY}\ardelvane"
    DeleteRegKey /ifempty HKCU "${SETTINGS_KEY}"
SectionEnd
