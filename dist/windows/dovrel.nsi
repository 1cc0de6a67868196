; Dovrel's installer (makensis, Debian's nsis). Installs for the current user, or for all users
; when run with administrator rights (/AllUsers; /CurrentUser forces the former), adds a
; Start-menu entry, a desktop shortcut if chosen, and an uninstaller that removes what was
; installed; the user's settings stay unless the uninstaller is told otherwise (/RemoveSettings
; when silent).
; scripts/windows.sh defines VERSION, STAGE (the folder to install), OUTFILE, FILE_LIST (the
; uninstaller's Delete lines for what STAGE holds) and COPYRIGHT (LICENSE's copyright line).
Unicode true
Target amd64-unicode

!define NAME "Dovrel"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${NAME}"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "${NAME}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "Software\${NAME}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallMode"
!include MultiUser.nsh
!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include Sections.nsh

Name "${NAME}"
OutFile "${OUTFILE}"
SetCompressor /SOLID lzma
BrandingText "Dovrel ${VERSION}"
!define MUI_ICON "${STAGE}/dovrel.ico"
!define MUI_UNICON "${STAGE}/dovrel.ico"

!insertmacro MUI_PAGE_LICENSE "${STAGE}/licenses/Dovrel.txt"
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!define MUI_COMPONENTSPAGE_NODESC ; for the uninstaller's page too
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\dovrel.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Executar Dovrel"
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!define MUI_COMPONENTSPAGE_TEXT_TOP "As configurações do Dovrel (Config.cfg: os campos, o servidor, o login e a senha guardada do e-mail) e o Qrcode.png ficam no computador. Marque a opção abaixo para removê-los também."
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "PortugueseBR"

; What Explorer's Details tab shows for setup.exe.
VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_PORTUGUESEBR} "ProductName" "${NAME}"
VIAddVersionKey /LANG=${LANG_PORTUGUESEBR} "CompanyName" "The Dovrel developers"
VIAddVersionKey /LANG=${LANG_PORTUGUESEBR} "FileDescription" "Instalador do Dovrel"
VIAddVersionKey /LANG=${LANG_PORTUGUESEBR} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_PORTUGUESEBR} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_PORTUGUESEBR} "LegalCopyright" "${COPYRIGHT}"

Function .onInit
  !insertmacro MULTIUSER_INIT
FunctionEnd

Section "Dovrel" Program
  SectionIn RO
  SetOutPath "$INSTDIR"
  File /r "${STAGE}/*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\${NAME}.lnk" "$INSTDIR\dovrel.exe" "" "$INSTDIR\dovrel.ico"
  Delete "$DESKTOP\${NAME}.lnk" ; made again below when chosen
  WriteRegStr SHCTX "Software\${NAME}" "InstallMode" "$MultiUser.InstallMode"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${NAME}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "The Dovrel developers"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\dovrel.ico"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S'
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Atalho na área de trabalho" DesktopShortcut
  CreateShortcut "$DESKTOP\${NAME}.lnk" "$INSTDIR\dovrel.exe" "" "$INSTDIR\dovrel.ico"
SectionEnd

; What the installer put there, file by file; Config.cfg and Qrcode.png, which a per-user copy
; keeps beside the program, stay with the folder unless the next section runs.
Section "-un.Dovrel"
  !include "${FILE_LIST}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${NAME}.lnk"
  Delete "$DESKTOP\${NAME}.lnk"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  DeleteRegKey SHCTX "Software\${NAME}"
SectionEnd

; The settings beside the program (a per-user install) and this user's in %APPDATA%\Dovrel
; (an install for all users).
Section /o "un.Remover também as configurações e a senha guardada" RemoveSettings
  Delete "$INSTDIR\Config.cfg"
  Delete "$INSTDIR\Qrcode.png"
  RMDir "$INSTDIR"
  SetShellVarContext current ; the last step: the install's own context is needed no more
  Delete "$APPDATA\${NAME}\Config.cfg"
  Delete "$APPDATA\${NAME}\Qrcode.png"
  RMDir "$APPDATA\${NAME}"
SectionEnd

Function un.onInit
  !insertmacro MULTIUSER_UNINIT
  ${un.GetParameters} $0
  ClearErrors
  ${un.GetOptions} $0 "/RemoveSettings" $1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${RemoveSettings}
  ${EndIf}
FunctionEnd
