; Dovrel's installer (makensis, Debian's nsis). Installs for the current user, or for all users
; when run with administrator rights (/AllUsers; /CurrentUser forces the former), adds a
; Start-menu entry, a desktop shortcut if chosen, and an uninstaller that removes what was
; installed; the user's settings stay unless the uninstaller is told otherwise (/RemoveSettings
; when silent). A Dovrel running from the folder is closed first (asked unless silent). One
; Dovrel per computer and user: an install for all users replaces the user's own, and the
; user's own is refused beside one for all users, which only an administrator may change.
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
; An update goes into the folder of the install it updates.
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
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
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE InstallModeLeave
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!define MUI_COMPONENTSPAGE_NODESC ; for the uninstaller's page too
!insertmacro MUI_PAGE_COMPONENTS
!define MUI_PAGE_CUSTOMFUNCTION_SHOW DirectoryShow
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\dovrel.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Executar Dovrel"
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!define MUI_COMPONENTSPAGE_TEXT_TOP "As configurações do Dovrel (Config.cfg: os campos, o servidor, o login e a senha guardada do e-mail) e o Qrcode.png ficam no computador. Marque a opção abaixo para removê-los também. O histórico de vendas (Historico.db) fica sempre."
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

Var DovrelFolder    ; the folder whose running programs CloseRunningDovrel closes
Var DovrelRunning   ; how many of them VisitDovrelProcesses found

; The installer's and the uninstaller's copies of the functions that close a running Dovrel.
!macro RUNNING_DOVREL_FUNCTIONS PREFIX
  ; The process whose id is on the stack, opened, if it runs dovrel.exe or dovrel-cli.exe from
  ; $DovrelFolder; else 0.
  Function ${PREFIX}OpenDovrelProcess
    Pop $R7
    ; PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE
    System::Call 'kernel32::OpenProcess(i 0x101001, i 0, i R7) p .R7'
    ${If} $R7 P<> 0
      System::Call 'kernel32::QueryFullProcessImageNameW(p R7, i 0, w .R8, *i ${NSIS_MAX_STRLEN})'
      ${If} $R8 != "$DovrelFolder\dovrel.exe"
      ${AndIf} $R8 != "$DovrelFolder\dovrel-cli.exe"
        System::Call 'kernel32::CloseHandle(p R7)'
        StrCpy $R7 0
      ${EndIf}
    ${EndIf}
    Push $R7
  FunctionEnd

  ; Counts the Dovrel programs running from $DovrelFolder into $DovrelRunning; with $R9 "end",
  ; ends them too.
  Function ${PREFIX}VisitDovrelProcesses
    StrCpy $DovrelRunning 0
    System::Alloc 16384
    Pop $R0
    System::Call 'kernel32::K32EnumProcesses(p R0, i 16384, *i .R1) i .R2'
    ${If} $R2 <> 0
      IntOp $R1 $R1 / 4
      IntOp $R1 $R1 - 1
      ${For} $R3 0 $R1
        IntOp $R4 $R3 * 4
        IntPtrOp $R4 $R0 + $R4
        System::Call '*$R4(i .R5)'
        Push $R5
        Call ${PREFIX}OpenDovrelProcess
        Pop $R6
        ${If} $R6 P<> 0
          IntOp $DovrelRunning $DovrelRunning + 1
          ${If} $R9 == "end"
            System::Call 'kernel32::TerminateProcess(p R6, i 1)'
            System::Call 'kernel32::WaitForSingleObject(p R6, i 10000)'
          ${EndIf}
          System::Call 'kernel32::CloseHandle(p R6)'
        ${EndIf}
      ${Next}
    ${EndIf}
    System::Free $R0
  FunctionEnd

  ; Asks each visible window of the Dovrel programs running from $DovrelFolder to close: an open
  ; dialog goes first, then the main window, which stores its fields as it closes.
  Function ${PREFIX}AskDovrelWindowsToClose
    StrCpy $5 0
    ${Do}
      FindWindow $5 "" "" "" $5
      ${If} $5 = 0
        ${ExitDo}
      ${EndIf}
      System::Call 'user32::IsWindowVisible(p r5) i .r6'
      ${If} $6 <> 0
        System::Call 'user32::GetWindowThreadProcessId(p r5, *i .r6)'
        Push $6
        Call ${PREFIX}OpenDovrelProcess
        Pop $7
        ${If} $7 P<> 0
          System::Call 'kernel32::CloseHandle(p r7)'
          System::Call 'user32::PostMessageW(p r5, i ${WM_CLOSE}, p 0, p 0)'
        ${EndIf}
      ${EndIf}
    ${Loop}
  FunctionEnd

  ; Files in use cannot be replaced: a Dovrel running from $DovrelFolder is asked to close its
  ; windows, and ended if it still runs ten seconds later. The user is asked first, unless
  ; silent; answered no, nothing changes.
  Function ${PREFIX}CloseRunningDovrel
    StrCpy $R9 "count"
    Call ${PREFIX}VisitDovrelProcesses
    ${If} $DovrelRunning = 0
      Return
    ${EndIf}
    MessageBox MB_OKCANCEL|MB_ICONEXCLAMATION "O Dovrel está aberto e será fechado para continuar; o que foi digitado fica guardado." /SD IDOK IDOK close
    DetailPrint "O Dovrel continua aberto: nada foi alterado."
    Abort
  close:
    DetailPrint "Fechando o Dovrel aberto em $DovrelFolder"
    ${For} $4 1 20
      Call ${PREFIX}AskDovrelWindowsToClose
      Sleep 500
      Call ${PREFIX}VisitDovrelProcesses
      ${If} $DovrelRunning = 0
        Return
      ${EndIf}
    ${Next}
    DetailPrint "O Dovrel não fechou: encerrando-o"
    StrCpy $R9 "end"
    Call ${PREFIX}VisitDovrelProcesses
  FunctionEnd
!macroend
!insertmacro RUNNING_DOVREL_FUNCTIONS ""
!insertmacro RUNNING_DOVREL_FUNCTIONS "un."

; The user's own install beside one for all users, which only an administrator may change, is
; refused with a message; $0 is "refused" then.
Function RefuseBesideAllUsersInstall
  StrCpy $0 ""
  ${If} $MultiUser.InstallMode == "CurrentUser"
    ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $1 != ""
      MessageBox MB_OK|MB_ICONSTOP "O Dovrel já está instalado para todos os usuários deste computador, em $1. Para atualizá-lo, execute o instalador como administrador; para instalá-lo só para você, desinstale antes aquela instalação." /SD IDOK
      StrCpy $0 "refused"
    ${EndIf}
  ${EndIf}
FunctionEnd

; An install for all users replaces the user's own: its uninstaller removes it (the settings
; beside it stay there).
Function ReplaceUsersOwnInstall
  ${If} $MultiUser.InstallMode != "AllUsers"
    Return
  ${EndIf}
  ReadRegStr $1 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $1 == ""
    Return
  ${EndIf}
  StrCpy $DovrelFolder $1
  DetailPrint "Substituindo a instalação do Dovrel só para este usuário, em $DovrelFolder"
  Call CloseRunningDovrel
  ClearErrors
  ; In place (_?=), so that ExecWait waits for it.
  ExecWait '"$DovrelFolder\uninstall.exe" /S /CurrentUser _?=$DovrelFolder' $2
  ${If} ${Errors}
  ${OrIf} $2 <> 0
    DetailPrint "Não foi possível desinstalar o Dovrel de $DovrelFolder."
    Abort
  ${EndIf}
  Delete "$DovrelFolder\uninstall.exe"
  RMDir "$DovrelFolder"
FunctionEnd

Function .onInit
  !insertmacro MULTIUSER_INIT
  Call RefuseBesideAllUsersInstall
  ${If} $0 == "refused"
    SetErrorLevel 2
    Quit
  ${EndIf}
FunctionEnd

Function InstallModeLeave
  Call RefuseBesideAllUsersInstall
  ${If} $0 == "refused"
    Abort
  ${EndIf}
FunctionEnd

; Over an install of this kind, the page says it is an update.
Function DirectoryShow
  ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "DisplayVersion"
  ${If} $0 != ""
    SendMessage $mui.DirectoryPage.Text ${WM_SETTEXT} 0 "STR:O Dovrel $0 instalado nesta pasta será atualizado para a versão ${VERSION}; as configurações são mantidas. $(^ClickInstall)"
  ${EndIf}
FunctionEnd

Section "Dovrel" Program
  SectionIn RO
  ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "DisplayVersion"
  ${If} $0 != ""
    DetailPrint "Atualizando o Dovrel $0 para a versão ${VERSION}"
  ${EndIf}
  StrCpy $DovrelFolder $INSTDIR
  Call CloseRunningDovrel
  Call ReplaceUsersOwnInstall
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
; keeps beside the program, stay with the folder unless the next section runs. The history
; (Historico.db and its journal) is the user's record of sales: no section removes it.
Section "-un.Dovrel"
  StrCpy $DovrelFolder $INSTDIR
  Call un.CloseRunningDovrel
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
