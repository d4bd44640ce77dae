; The Windows installer of Tarnvox Audio Converter, made by scripts/package-windows:
;   makensis -INPUTCHARSET UTF8 -DVERSION=1.0 -DVERSION_QUAD=1.0.0.0 -DSTAGE=<folder of the files>
;            -DINSTALL_LIST=<nsh> -DUNINSTALL_LIST=<nsh> -DOUTFILE=<setup.exe> installer.nsi
; It installs for the current user only: no administrator rights, nothing outside the user's own
; profile. The two lists are written from the staged folder, so the uninstaller takes away exactly
; the files this version put there and nothing a user added. The settings in
; Documents\Tarnvox\AudioConverter\Data belong to the user and are left alone.
; Both take /S (silent); the installer takes /D=<folder> as well.

; A 64-bit installer for 64-bit programs: 32-bit Windows is told at once that it cannot run it,
; and the installer runs where no 32-bit Windows layer is present (Wine without wine32).
Target amd64-unicode
SetCompressor /SOLID lzma
; The three programs carry the same FFmpeg code: a dictionary larger than any one of them
; finds it again, for a third off the size (and 32 MiB of memory while installing).
SetCompressorDictSize 32
RequestExecutionLevel user
ManifestDPIAware true

!ifndef VERSION | VERSION_QUAD | STAGE | INSTALL_LIST | UNINSTALL_LIST | OUTFILE
  !error "scripts/package-windows passes VERSION, VERSION_QUAD, STAGE, INSTALL_LIST, UNINSTALL_LIST and OUTFILE"
!endif

!define PRODUCT "Tarnvox Audio Converter"
!define PUBLISHER "Tarnvox"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\TarnvoxAudioConverter"
!define WINDOW_PROGRAM "tarnvox-audio-converter.exe"
!define UNINSTALLER "uninstall.exe"
; The Start menu of the current user: SetShellVarContext current is set before either side runs.
!define SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
; Where per-user programs go on Windows 10 and 11; a previous install's folder wins.
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh

!define MUI_ABORTWARNING
; No welcome page: its stock text asks to close other programs to update system files, and this
; installer touches none.
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\${WINDOW_PROGRAM}"
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The program speaks both; the installer follows the user's Windows language between them.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "SimpChinese"

VIProductVersion "${VERSION_QUAD}"
VIFileVersion "${VERSION_QUAD}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "${PRODUCT} ${VERSION} Setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "MIT License; see LICENSE.txt"

Function .onInit
  SetShellVarContext current
FunctionEnd

; An earlier version registered here may have had files this one does not; its own uninstaller
; knows them. _?= keeps it in place and makes ExecWait wait for it.
Function RemoveEarlierInstall
  ReadRegStr $R0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $R0 != ""
  ${AndIf} ${FileExists} "$R0\${UNINSTALLER}"
    DetailPrint "Removing the earlier install in $R0"
    ExecWait '"$R0\${UNINSTALLER}" /S _?=$R0'
    Delete "$R0\${UNINSTALLER}"
    RMDir "$R0"
  ${EndIf}
FunctionEnd

Section "${PRODUCT}"
  Call RemoveEarlierInstall
  !include "${INSTALL_LIST}"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  ; The shortcut's working folder is the one SetOutPath names last.
  SetOutPath "$INSTDIR"
  CreateShortcut "${SHORTCUT}" "$INSTDIR\${WINDOW_PROGRAM}" "" "$INSTDIR\${WINDOW_PROGRAM}" 0

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${WINDOW_PROGRAM}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "URLInfoAbout" "https://www.tarnvox.com/"
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ; In KiB, as Apps & features reads it.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Function un.onInit
  SetShellVarContext current
FunctionEnd

Section "Uninstall"
  ; Files one by one and folders only when empty: whatever the user put in the folder stays.
  !include "${UNINSTALL_LIST}"
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"
  Delete "${SHORTCUT}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
