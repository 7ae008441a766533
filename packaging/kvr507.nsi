; The per-user installer of KVR507: no elevation, like the program itself
; (asInvoker). makensis gets from the build:
;   PRODUCT    the product name (packaging/release.env)
;   PUBLISHER  who publishes it
;   HOMEPAGE   its homepage, or empty (the same file)
;   VERSION    the project's version (1.2.3)
;   STAGE      the folder holding kvr507.exe, README.txt, LICENSE.txt and
;              NOTICES.txt
;   ICON       the program's icon (.ico)
;   OUTFILE    the installer to write
;   SIGN       if the release is signed: the command that signs a program
Unicode true
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true
; The build time of the staged files stays out of the installer; installed
; files get the time of the install.
SetDateSave off

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"

!ifdef SIGN
  ; The uninstaller as it is written into the setup, and the setup itself.
  !uninstfinalize '"${SIGN}" exe "%1" uninstall.exe'
  !finalize '"${SIGN}" exe "%1" setup.exe'
!endif

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
; A reinstall or an upgrade goes where the installed copy is (unless /D
; says otherwise), so that one copy stays under the one uninstall entry.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey ProductName "${PRODUCT}"
VIAddVersionKey ProductVersion "${VERSION}"
VIAddVersionKey FileVersion "${VERSION}"
VIAddVersionKey FileDescription "${PRODUCT} ${VERSION} setup"
VIAddVersionKey CompanyName "${PUBLISHER}"
VIAddVersionKey LegalCopyright "Copyright (c) ${PUBLISHER}"

!include MUI2.nsh
!include FileFunc.nsh

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

!insertmacro MUI_PAGE_WELCOME
; The MIT license asks nothing of someone who only uses the program: it is
; shown for reading, with a plain Next.
!define MUI_LICENSEPAGE_TEXT_BOTTOM "${PRODUCT} is free software under this license. Click Next to continue."
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
; Started from the Start menu, the program runs in the profile folder.
!define MUI_FINISHPAGE_TEXT "${PRODUCT} is installed.$\r$\n$\r$\nPut your data file, KVR507datafile.txt, in your user folder ($PROFILE): started from the Start menu, ${PRODUCT} reads it there.$\r$\n$\r$\nClick Finish to close Setup."
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

; Windows holds the file of a running program: it can be neither replaced
; nor removed. Setup and uninstaller find that out before they change
; anything, and ask for the program to be closed; silent (/S), they give up
; with exit code 2.
!macro RefuseWhileRunning un
  Function ${un}RefuseWhileRunning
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
!macroend
!insertmacro RefuseWhileRunning ""
!insertmacro RefuseWhileRunning "un."

Function .onInit
  Call RefuseWhileRunning
FunctionEnd

; One copy: a reinstall into another folder (/D, or the folder page) first
; removes the installed copy, silently through its own uninstaller. If that
; refuses (the program runs there), setup says so and changes nothing: exit
; code 2, as when the program runs in the chosen folder.
Function RemoveCopyElsewhere
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  StrCmp $0 "" done
  ; Folder names compare without regard to case, as StrCmp does.
  StrCmp $0 $INSTDIR done
  IfFileExists "$0\uninstall.exe" 0 done
  ClearErrors
  ExecWait '"$0\uninstall.exe" /S _?=$0' $1
  IfErrors refused
  StrCmp $1 0 0 refused
  ; Run in place, the uninstaller leaves its own file.
  Delete "$0\uninstall.exe"
  RMDir "$0"
  Goto done
  refused:
  MessageBox MB_OK|MB_ICONSTOP \
    "The installed ${PRODUCT} in $0 cannot be removed: close it, then run Setup again.$\r$\n$\r$\nSetup changed nothing." \
    /SD IDOK
  SetErrorLevel 2
  Quit
  done:
FunctionEnd

Function un.onInit
  Call un.RefuseWhileRunning
FunctionEnd

Section "KVR507"
  Call RemoveCopyElsewhere
  SetOutPath "$INSTDIR"
  File "${STAGE}\kvr507.exe"
  File "${STAGE}\README.txt"
  File "${STAGE}\LICENSE.txt"
  File "${STAGE}\NOTICES.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The shortcut's working folder is the output path: the program looks for
  ; its data file in the user's profile folder, as on Linux in the home folder.
  SetOutPath "$PROFILE"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\kvr507.exe" "" "$INSTDIR\kvr507.exe" 0

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kvr507.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  !if "${HOMEPAGE}" != ""
    WriteRegStr HKCU "${UNINSTALL_KEY}" "URLInfoAbout" "${HOMEPAGE}"
  !endif
  ; Run by itself, the uninstaller would hand over to a copy of itself in
  ; %TEMP% and return at once, and the copy would stay there: both commands
  ; run it in place (_?=). It cannot remove its own file then: the quiet
  ; command waits for it, then removes that file and the folder, if empty;
  ; the program left in place means the uninstaller refused (exit code 2).
  ; Run interactively, it leaves that to a hidden command (see Uninstall).
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" _?=$INSTDIR'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" \
    '"$SYSDIR\cmd.exe" /d /c start "" /wait "$INSTDIR\uninstall.exe" /S _?=$INSTDIR & if exist "$INSTDIR\kvr507.exe" (exit 2) else (del "$INSTDIR\uninstall.exe" & rmdir "$INSTDIR" 2>nul & exit 0)'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Removes exactly what the installer put in place. The folder goes only when
; it is empty: whatever the user added to it stays.
Section "Uninstall"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$INSTDIR\kvr507.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\NOTICES.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd

; Run in place, the uninstaller's file is in use until it ends: a hidden
; command tries again over the next seconds, and removes the folder once
; it is empty. It runs in %TEMP%: a folder that is a process's current one
; cannot be removed.
Function un.onGUIEnd
  IfFileExists "$INSTDIR\uninstall.exe" 0 done
  SetOutPath "$TEMP"
  StrCpy $0 'ping -n 2 127.0.0.1 >nul & del "$INSTDIR\uninstall.exe" 2>nul & rmdir "$INSTDIR" 2>nul'
  ExecShell "" "$SYSDIR\cmd.exe" '/d /c $0 & $0 & $0 & $0 & $0' SW_HIDE
  done:
FunctionEnd
