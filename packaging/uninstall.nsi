; The uninstaller of KVR507, a program of its own that setup installs as
; uninstall.exe. (The uninstallers NSIS writes hand over, unless started
; with _?=, to a copy of themselves in %TEMP%, which stays there until a
; reboot, and return at once with exit code 0 whatever the copy does; this
; one runs where it is, however it is started, and its exit code is its
; own.) It removes exactly what setup put in place; a folder goes only when
; it is empty and setup created it.
!define FILE_DESCRIPTION "uninstaller"
!define SIGNED_NAME "uninstall.exe"
!include "${__FILEDIR__}\setup-common.nsh"

Name "${PRODUCT}"
Caption "${PRODUCT} Uninstall"
; What it removes is what stands beside it; no folder page.
ShowInstDetails show

!define MUI_WELCOMEPAGE_TITLE "Uninstall ${PRODUCT}"
!define MUI_WELCOMEPAGE_TEXT "This removes ${PRODUCT} from $INSTDIR, with its Start-menu shortcut and its entry among the installed programs.$\r$\n$\r$\nYour data file and whatever else you put in that folder stay.$\r$\n$\r$\nClick Uninstall to continue."
!define MUI_PAGE_CUSTOMFUNCTION_SHOW ShowUninstallButton
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

Var removals

Function .onInit
  ; Its folder is the one it stands in, whatever /D says.
  StrCpy $INSTDIR $EXEDIR
  Call RefuseWhileRunning
FunctionEnd

Function ShowUninstallButton
  GetDlgItem $0 $HWNDPARENT 1
  SendMessage $0 ${WM_SETTEXT} 0 "STR:&Uninstall"
FunctionEnd

Section "Remove"
  ; The registered copy's key and shortcut go with it; a copy elsewhere
  ; leaves those of the registered one alone.
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  StrCpy $removals 'del "$INSTDIR\uninstall.exe" 2>nul'
  StrCmp $0 $INSTDIR 0 files
  Call FolderRemovals
  StrCpy $removals $R0
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  files:
  Delete "$INSTDIR\kvr507.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\NOTICES.txt"
  IfSilent 0 +2
  Call RemoveOwnFile
SectionEnd

Function .onGUIEnd
  Call RemoveOwnFile
FunctionEnd

; Its own file is in use until it ends: a hidden command tries again over
; the next seconds, then removes the folders. It runs in %TEMP%: a folder
; that is a process's current one cannot be removed.
Function RemoveOwnFile
  StrCmp $removals "" done
  SetOutPath "$TEMP"
  StrCpy $0 'ping -n 2 127.0.0.1 >nul & $removals'
  ExecShell "" "$SYSDIR\cmd.exe" '/d /c $0 & $0 & $0 & $0 & $0' SW_HIDE
  StrCpy $removals ""
  done:
FunctionEnd
