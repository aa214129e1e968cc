#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/dialogos.h"
#include "prolog/termos.h"

namespace prolog {

enum class TipoOperador : uint8_t { xfx, xfy, yfx, fy, fx, xf, yf };

// The operator table: SWI-Prolog's standard one, changed by op/3 as the clauses are read.
class Operadores {
public:
    explicit Operadores(Atomos& atomos);
    struct Definicao {
        int prioridade = 0;  // 0: none
        TipoOperador tipo = TipoOperador::xfx;
    };
    // op(P, T, Nome): P 0 removes the definition of that kind.
    void define(int prioridade, TipoOperador tipo, Atomo nome);
    const Definicao* prefixo(Atomo a) const { return procura(a, 0); }
    const Definicao* infixo(Atomo a) const { return procura(a, 1); }
    const Definicao* posfixo(Atomo a) const { return procura(a, 2); }
    bool ehOperador(Atomo a) const { return tabela_.count(a) != 0; }

private:
    const Definicao* procura(Atomo a, int classe) const;
    std::unordered_map<Atomo, Definicao[3]> tabela_;
};

// What a double-quoted text reads as: set_prolog_flag(double_quotes, _) changes it.
enum class AspasDuplas : uint8_t { codes, chars, atom, string };

// Where a term read starts, and its subterms' positions: the tree follows the term's own shape
// (a list is its cells '[|]'(H, T), a parenthesised term is the term inside).
struct NoPosicao {
    Posicao inicio;
    uint32_t filhos = 0;  // first child, in Leitor::filhos
    uint32_t nfilhos = 0;
};

struct NomeVariavel {
    Atomo nome;
    Termo variavel;
    uint32_t ocorrencias;
};

struct ClausulaLida {
    Termo termo;
    Posicao inicio;
    Posicao fim;                                 // of the full stop
    uint64_t celulasInicio = 0, celulasFim = 0;  // the cells the clause took in the arena
    uint32_t raiz = 0;                           // its node in Leitor::posicoes
    uint32_t nomesInicio = 0, nomesFim = 0;      // its named variables in Leitor::nomes
};

struct ErroSintaxe {
    Posicao onde;
    std::string mensagem;  // "erro: ...", in UTF-8; the caller puts the file's name before
};

// Reads Prolog text, UTF-8 in memory, one clause at a time as SWI-Prolog's read_term does: a
// clause with a syntax error is reported where the fault is found and skipped up to its full
// stop, and the reading goes on after it. The text must outlive the reader.
class Leitor {
public:
    Leitor(std::string_view texto, Monte& monte, Operadores& operadores);
    enum class Resultado { clausula, erro, fim };
    Resultado le(ClausulaLida& clausula, ErroSintaxe& erro);

    AspasDuplas aspasDuplas = AspasDuplas::string;
    std::vector<NoPosicao> posicoes;
    std::vector<uint32_t> filhos;
    std::vector<NomeVariavel> nomes;

    // The node of argument k of the term at node n.
    const NoPosicao& filho(uint32_t n, uint32_t k) const {
        return posicoes[filhos[posicoes[n].filhos + k]];
    }
    uint32_t indiceFilho(uint32_t n, uint32_t k) const { return filhos[posicoes[n].filhos + k]; }

    // The tokenizer's unit.
    enum class TipoToken : uint8_t {
        nome,
        nomeAspas,
        variavel,
        inteiro,
        real,
        texto,
        crase,
        abre,  // (
        fecha,
        abreLista,
        fechaLista,
        abreChave,
        fechaChave,
        virgula,
        barra,
        fim,  // the full stop
        eof,
    };
    struct Token {
        TipoToken tipo = TipoToken::eof;
        Posicao inicio;
        bool colado = false;  // no layout before it
        std::string bytes;    // a name's or a text's bytes, as read
        Atomo atomo = 0;      // a name's, once atomoDoToken has interned it
        bool internado = false;
        Inteiro inteiro;
        double real = 0;
    };

private:
    struct Lido {
        Termo termo;
        int prioridade;
        uint32_t no;
    };
    void leToken(Token& t);
    bool pulaLayout();
    uint32_t atual() const;
    uint32_t adiante(size_t k) const;
    void anda();
    void leNumero(Token& t);
    void leAspas(Token& t, char aspa);
    uint32_t leEscape(char aspa);
    void consome();
    Atomo atomoDoToken();
    Lido termo(int maxima, int profundidade);
    Lido argumento(int profundidade);
    Lido primario(int maxima, int profundidade);
    Lido operando(Atomo nome, Posicao onde, int maxima, int profundidade);
    uint32_t no(Posicao inicio, size_t marcaFilhos);
    Termo variavel(std::string_view nome);
    Termo textoAspas(const std::string& bytes, AspasDuplas como);
    [[noreturn]] void falha(const Token& t, const std::string& esperado);
    void pulaAteFim();
    std::string descreve(const Token& t) const;

    Token tok_;
    Posicao fimAnterior_;
    bool emArgumento_ = false;
    std::string_view texto_;
    size_t i_ = 0;
    Posicao aqui_;
    Monte& monte_;
    Atomos& atomos_;
    Operadores& operadores_;
    std::vector<uint32_t> pilhaFilhos_;
    // A compound's arguments and a list's elements while they are read, kept across terms so
    // that no term allocates its own.
    std::vector<Termo> pilhaArgs_;
    std::vector<Lido> pilhaLidos_;
    std::vector<Posicao> pilhaInicios_;
    uint32_t inicioNomes_ = 0;
};

// The name of an operator type, as op/3 takes it, and back.
bool tipoDeNome(std::string_view nome, TipoOperador& tipo);
// Whether nome is an operator of the standard table (before any op/3).
bool ehOperadorPadrao(std::string_view nome);

}  // namespace prolog
