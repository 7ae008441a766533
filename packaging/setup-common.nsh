; What the setup (kvr507.nsi) and the uninstaller (uninstall.nsi) share.
; Before it is included, a script defines
;   FILE_DESCRIPTION  what its version resource calls it
;   SIGNED_NAME       the name its signature goes by (packaging/sign)
; and makensis gets from the build PRODUCT, PUBLISHER, VERSION, ICON,
; OUTFILE and, if the release is signed, SIGN (the command that signs a
; program).
Unicode true
SetCompressor /SOLID lzma
; No elevation, like the program itself (asInvoker).
RequestExecutionLevel user
ManifestDPIAware true
; The build time of the staged files stays out of the programs; installed
; files get the time of the install.
SetDateSave off

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"

!ifdef SIGN
  !finalize '"${SIGN}" exe "%1" ${SIGNED_NAME}'
!endif

OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey ProductName "${PRODUCT}"
VIAddVersionKey ProductVersion "${VERSION}"
VIAddVersionKey FileVersion "${VERSION}"
VIAddVersionKey FileDescription "${PRODUCT} ${VERSION} ${FILE_DESCRIPTION}"
VIAddVersionKey CompanyName "${PUBLISHER}"
VIAddVersionKey LegalCopyright "Copyright (c) ${PUBLISHER}"

!include MUI2.nsh
!include FileFunc.nsh

!define MUI_ICON "${ICON}"

; Windows holds the file of a running program: it can be neither replaced
; nor removed. Setup and uninstaller find that out before they change
; anything, and ask for the program to be closed; silent (/S), they give up
; with exit code 2.
Function RefuseWhileRunning
  retry:
  IfFileExists "$INSTDIR\kvr507.exe" 0 free
  ClearErrors
  ; Opened for writing, as a replacement would be; nothing is written.
  FileOpen $0 "$INSTDIR\kvr507.exe" a
  IfErrors 0 closed
  MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
    "${PRODUCT} is running ($INSTDIR\kvr507.exe).$\r$\n$\r$\nClose it, then click Retry." \
    /SD IDCANCEL IDRETRY retry
  SetErrorLevel 2
  Quit
  closed:
  FileClose $0
  free:
FunctionEnd

; $R0: the commands (cmd.exe's) that remove the uninstaller's file, then the
; program's folder and those of its parents that setup created for it (the
; uninstall key's CreatedFolders counts them), each only if it is empty.
; Run by the uninstaller itself, its file is in use until it ends: whoever
; runs the commands does so once it has ended.
Function FolderRemovals
  Push $1
  Push $2
  StrCpy $R0 'del "$INSTDIR\uninstall.exe" 2>nul'
  ReadRegDWORD $1 HKCU "${UNINSTALL_KEY}" "CreatedFolders"
  StrCpy $2 $INSTDIR
  next:
  IntCmp $1 0 done done
  StrCpy $R0 '$R0 & rmdir "$2" 2>nul'
  ${GetParent} $2 $2
  IntOp $1 $1 - 1
  Goto next
  done:
  Pop $2
  Pop $1
FunctionEnd
